#pragma once
// One run of the game behind a front end. Every shown frame runs exactly one game frame of
// 1/60 s, so play is the same at any frame rate and a recording replays headless:
//   the front end's events -> the engine's queue -> pointer router (the services' overlay
//   first) -> console lines -> Game::frame() -> sounds -> present (scene, UI, overlay).

#include <fstream>
#include <memory>
#include <optional>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/pointer.hpp"
#include "engine/front_end.hpp"

namespace app {

class Session {
public:
    // The front end outlives the session.
    Session(Options options, engine::FrontEnd& front_end);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The whole run: the script given with --script, else play until the front end closes.
    int run();

    // Play, a frame at a time (tests drive these with synthetic events).
    void begin();
    bool step();  // false once the front end has been closed
    // A frame of a front end that paces itself (a browser's callback): the input so far, then
    // `frames` game frames shown once (none when frames is 0). False once closed.
    bool advance(int frames);
    // The game goes out of sight (a hidden tab, the app sent to the background): the store is
    // flushed and play pauses, as when the window loses focus.
    void background();
    // A line that ran through another console on this game (the browser page's queries) goes
    // into the recording too; recording() is the recording so far ("" without --record).
    void note(const std::string& line) { script_->note(line); }
    std::string recording();

    Game& game() { return *game_; }
    Console& console() { return *console_; }
    // What the services lay over the scene now.
    engine::Sketch overlay() const;

private:
    int play();
    // The front end's events since the last frame. A script drives play by itself, so then
    // only the keys that touch no play act, and the store is kept safe. False once closed.
    bool take_events(bool interactive);
    void game_frame();
    void sounds();
    void show();

    Options options_;
    std::unique_ptr<std::istream> script_in_;  // --script, past the comment lines at its top
    int script_head_lines_ = 0;
    engine::FrontEnd& front_end_;
    std::unique_ptr<Game> game_;
    std::ofstream record_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<PointerRouter> router_;

    std::optional<engine::Rect> pressed_button_;  // of the last frame, for the click sound
};

}  // namespace app
