#include "frontends/desktop/window_main.hpp"

#include <iostream>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/overlay_art.hpp"
#include "app/session.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/front_end.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/window.hpp"

namespace desktop {

namespace {

app::Options prepared(app::Options o) {
    // The player's progress lives in the per-user folder unless a store file is given.
    if (!o.store) o.store = (user_dir() / "progress.db").string();
    // A window run keeps the terminal quiet: its diagnostics go to a file beside the
    // progress, the last run's kept as the .old one.
    if (!o.log) {
        const auto log = user_dir() / "bouncefire.log";
        std::error_code ec;
        std::filesystem::rename(log, std::filesystem::path(log) += ".old", ec);
        o.log = log.string();
    }
    return o;
}

// Runs the script with fixed frames and no display, then draws the next frame to a file.
int run_screenshot(const app::Options& options) {
    platform::SdlLibraries sdl(0);
    app::Game game(options);
    app::Console console(game, std::cout);
    if (options.script) {
        if (int status = console.run_script(*options.script, std::cerr)) {
            game.check_log();
            return status;
        }
    }
    if (game.engine().scene_index() < 0) game.engine().load_scene(0);
    game.frame();
    platform::Offscreen picture(app::data_dir(options) / "assets", game.log(), options.width,
                                options.height);
    picture.draw(game.engine().scene(), app::overlay_sketch(game.services().overlay()));
    picture.save_png(*options.screenshot);
    game.check_log();
    return 0;
}

}  // namespace

std::filesystem::path user_dir() {
    return platform::pref_dir("bouncefire");
}

int run_window(const app::Options& given) {
    if (given.screenshot) return run_screenshot(given);
    const app::Options options = prepared(given);
    platform::SdlFrontEnd front_end({"Bouncefire", app::data_dir(options) / "assets",
                                     app::icon_file(options), user_dir() / "window.json"},
                                    options.fps);
    app::Session session(options, front_end);
    if (front_end.take_old_mute() && session.game().sound_on()) session.game().key(app::Key::mute);
    // A script may save what the window shows; drawn off screen, at the canvas's size.
    std::unique_ptr<platform::Offscreen> picture;
    session.console().add_command(
        {"screenshot", "screenshot FILE", 1, 1, [&](const app::Line& l) {
             if (!picture)
                 picture = std::make_unique<platform::Offscreen>(app::data_dir(options) / "assets",
                                                                 session.game().log());
             picture->draw(session.game().engine().scene(), session.overlay());
             picture->save_png(l.words[1]);
         }});
    return session.run();
}

}  // namespace desktop
