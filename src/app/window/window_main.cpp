/*
 * Runs the desktop game in one of two ways: a window session, or a single picture saved to a file.
 * The picture path builds its own Game and Console, plays the script if there is one, advances one
 * frame and draws the result offscreen.
 */
#include "app/window/window_main.hpp"

#include <iostream>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/overlay_art.hpp"
#include "app/window/session.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/window.hpp"

namespace app {

namespace {

// Runs the script with fixed frames and no display, then draws the next frame to a file.
int run_screenshot(const Options& options) {
    platform::SdlLibraries sdl(0);
    Game game(options);
    Console console(game, std::cout);
    if (options.script) {
        // A script that fails ends the run with its status, and no picture is written.
        if (int status = console.run_script(*options.script, std::cerr)) {
            game.check_log();
            return status;
        }
    }
    // A negative index means no scene is loaded, so the first one is used.
    if (game.engine().scene_index() < 0) game.engine().load_scene(0);
    game.frame();
    platform::Offscreen picture(data_dir(options) / "assets", game.log(), options.width,
                                options.height);
    picture.draw(game.engine().scene(), overlay_sketch(game.services().overlay()));
    picture.save_png(*options.screenshot);
    game.check_log();
    return 0;
}

}  // namespace

int run_window(const Options& options) {
    if (options.screenshot) return run_screenshot(options);
    WindowSession session(options);
    int status = session.run();
    // WindowSession::run() doesn't check the log itself, so it is done here while the session
    // still owns the game.
    session.game().check_log();
    return status;
}

}  // namespace app
