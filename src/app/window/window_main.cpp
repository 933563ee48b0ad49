#include "platform/sdl/window_main.hpp"

#include <iostream>
#include <stdexcept>

#include "app/console.hpp"
#include "app/game.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/session.hpp"

namespace platform {

namespace {

// Runs the script with fixed frames and no display, then draws the next frame to a file.
int run_screenshot(const app::Options& options) {
    SdlLibraries sdl(0);
    app::Game game(options);
    app::Console console(game, std::cout);
    if (options.script) {
        if (int status = console.run_script(*options.script, std::cerr)) return status;
    }
    if (game.engine().scene_index() < 0) game.engine().load_scene(0);
    game.frame();
    Offscreen picture(app::data_dir(options) / "assets", game.log(), options.width, options.height);
    picture.draw(game.engine().scene(), game.services().overlay());
    picture.save_png(*options.screenshot);
    return 0;
}

}  // namespace

int run_window(const app::Options& options) {
    if (options.screenshot) return run_screenshot(options);
    Session session(options);
    return session.run();
}

}  // namespace platform
