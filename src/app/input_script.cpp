/*
 * Turns pointer events and other inputs into records, writes each to the optional recording and
 * plays it through the console. Frames are only counted until the next written line, and moves
 * wait until the next frame or release.
 */
#include "app/input_script.hpp"

#include "engine/engine.hpp"

namespace app {

using Kind = InputRecord::Kind;

InputScript::InputScript(Console& console, engine::Engine& engine, std::ostream* record)
    : console_(console), engine_(engine), record_(record) {}

void InputScript::begin(const RecordingStart& start) {
    if (record_) write_start(*record_, start);
    send({.kind = Kind::load, .count = 0});
}

engine::Vec2 InputScript::world(engine::Vec2 canvas) const {
    return engine_.scene().screen_to_world(canvas);
}

void InputScript::press(engine::Vec2 canvas) {
    pending_move_.reset();
    held_ = true;
    send({.kind = Kind::press, .world = world(canvas)});
}

void InputScript::move(engine::Vec2 canvas) {
    if (held_) pending_move_ = canvas;
}

void InputScript::release() {
    // A release carries no point, so a waiting move goes out first and the finger lifts where it
    // last was.
    before_frame();
    held_ = false;
    send({.kind = Kind::release});
}

void InputScript::note(const std::string& line) {
    if (!record_ || !recorded_line(line)) return;
    finish();
    *record_ << line << '\n';
}

void InputScript::before_frame() {
    if (!pending_move_) return;
    engine::Vec2 at = *pending_move_;
    pending_move_.reset();
    send({.kind = Kind::move, .world = world(at)});
}

void InputScript::finish() {
    if (record_ && frames_ > 0)
        *record_ << line_of({.kind = Kind::frames, .count = frames_}) << '\n' << std::flush;
    frames_ = 0;
}

// The line a recording writes reads back as the same record, so a replay plays the same
// canvas points to the last bit.
void InputScript::send(const InputRecord& input) {
    if (record_) {
        // The counted frames come first: 12 frames and then a press are written as "frames 12"
        // followed by the press line, which keeps the replay's timing.
        finish();
        *record_ << line_of(input) << '\n';
    }
    console_.play(input);
}

}  // namespace app
