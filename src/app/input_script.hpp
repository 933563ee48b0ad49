#pragma once
// The window's input as console lines. Every pointer change and every platform action that
// touches play (the pause on focus loss, Escape) becomes a line such as "press 1.5 -3" or
// "call levelhandler.pushbutton" and runs through the console, the same path a replay takes;
// with a record stream the lines are written there too, with "frames N" between them.

#include <optional>
#include <ostream>
#include <string>

#include "app/console.hpp"
#include "engine/math.hpp"

namespace app {

class InputScript {
public:
    // `record` may be null: the lines only run.
    InputScript(Console& console, engine::Engine& engine, std::ostream* record);

    // The header of a recording: the seed, today's date and the first scene.
    void begin(std::uint64_t seed, const std::string& today);

    // Canvas points; the line carries the main camera's world point.
    void press(engine::Vec2 canvas);
    void move(engine::Vec2 canvas);  // held moves are gathered and sent once per frame
    void release();
    bool held() const { return held_; }
    // A console line with no pointer in it ("call levelhandler.pushbutton").
    void command(const std::string& line);

    // Before each frame: sends the frame's last move.
    void before_frame();
    // After each frame: counts it for the recording.
    void after_frame() { ++frames_; }
    // Writes the frames still counted.
    void finish();

private:
    void run(const std::string& line);
    std::string world_text(engine::Vec2 canvas) const;

    Console& console_;
    engine::Engine& engine_;
    std::ostream* record_;
    long frames_ = 0;
    bool held_ = false;
    std::optional<engine::Vec2> pending_move_;
};

}  // namespace app
