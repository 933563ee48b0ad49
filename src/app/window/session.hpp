#pragma once
// One run of the game in a window. Every drawn frame runs exactly one game frame of 1/60 s, so
// play is the same at any frame rate and a recording replays headless:
//   window events -> the engine's queue -> pointer router (the services' overlay first)
//   -> console lines -> Game::frame() -> sounds -> draw (scene, UI, overlay) -> next frame.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/window/input_script.hpp"
#include "app/window/pointer.hpp"
#include "platform/sdl/desktop.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/window.hpp"

namespace app {

// The per-user folder of the game: progress, log and window settings.
std::filesystem::path user_dir();

class WindowSession {
public:
    explicit WindowSession(Options options);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The whole run: the script given with --script, else play until the window closes.
    int run();

    // Play, a frame at a time (tests drive these with synthetic events).
    void begin();
    bool step();  // false once the window has been closed
    // The browser's frame: the input so far, then `frames` game frames drawn once (none when
    // frames is 0). False once the window has been closed.
    bool advance(int frames);
    // The game goes out of sight (a hidden tab, the app sent to the background): the store is
    // flushed and play pauses, as when the window loses focus.
    void background();
    void set_paced(bool paced) { paced_ = paced; }
    // A line that ran through another console on this game (the browser page's queries) goes
    // into the recording too; recording() is the recording so far ("" without --record).
    void note(const std::string& line) { script_->note(line); }
    std::string recording();

    Game& game() { return *game_; }
    platform::Window& window() { return *window_; }

private:
    // The window's events since the last frame. A script drives play by itself, so then only
    // the keys that touch no play act, and the store is kept safe.
    void take_events(bool interactive);
    void game_frame();
    void sounds();
    void draw();
    void screenshot(const std::string& file);

    Options options_;
    platform::SdlDesktop desktop_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::Offscreen> offscreen_;  // for the console's screenshot command
    std::ofstream record_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<PointerRouter> router_;

    bool paced_ = true;
    std::optional<engine::Rect> pressed_button_;  // of the last frame, for the click sound
};

}  // namespace app
