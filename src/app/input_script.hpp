#pragma once
// The front end's input as typed records. Every pointer change and every device action that
// touches play (the pause on leaving the foreground, Escape, the mute key) becomes a record
// that the console plays, the same path a replay takes; with a record stream each is written
// there too as its line, with "frames N" between them.

#include <optional>
#include <ostream>
#include <string>

#include "app/console.hpp"
#include "app/input_record.hpp"
#include "app/recording.hpp"
#include "engine/math.hpp"

namespace app {

class InputScript {
public:
    // `record` may be null: the inputs only play.
    InputScript(Console& console, engine::Engine& engine, std::ostream* record);

    // The head of a recording (what the run starts from), then the first scene.
    void begin(const RecordingStart& start);

    // Canvas points; the record carries the main camera's world point.
    void press(engine::Vec2 canvas);
    void move(engine::Vec2 canvas);  // held moves are gathered and sent once per frame
    void release();
    bool held() const { return held_; }
    // An input with no pointer in it (a key, the level's pause).
    void send(const InputRecord& input);
    // A line that ran by another way (the browser page's queries): only recorded.
    void note(const std::string& line);

    // Before each frame: sends the frame's last move.
    void before_frame();
    // After each frame: counts it for the recording.
    void after_frame() { ++frames_; }
    // Writes the frames still counted.
    void finish();

private:
    engine::Vec2 world(engine::Vec2 canvas) const;

    Console& console_;
    engine::Engine& engine_;
    std::ostream* record_;
    long frames_ = 0;
    bool held_ = false;
    std::optional<engine::Vec2> pending_move_;
};

}  // namespace app
