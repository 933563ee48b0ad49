#include "app/input_script.hpp"

#include "engine/codecs.hpp"
#include "engine/engine.hpp"

namespace app {

InputScript::InputScript(Console& console, engine::Engine& engine, std::ostream* record)
    : console_(console), engine_(engine), record_(record) {}

void InputScript::begin(std::uint64_t seed, const std::string& today) {
    // A recording pins the date, so a replay on another day sees the same daily reward.
    if (record_) {
        *record_ << "# args: --seed " << seed << '\n';
        run("date " + today);
    }
    run("load 0");
}

std::string InputScript::world_text(engine::Vec2 canvas) const {
    engine::Vec2 w = engine_.scene().screen_to_world(canvas);
    return engine::shortest_text(w.x) + " " + engine::shortest_text(w.y);
}

void InputScript::press(engine::Vec2 canvas) {
    pending_move_.reset();
    held_ = true;
    run("press " + world_text(canvas));
}

void InputScript::move(engine::Vec2 canvas) {
    if (held_) pending_move_ = canvas;
}

void InputScript::release() {
    before_frame();
    held_ = false;
    run("release");
}

void InputScript::command(const std::string& line) {
    run(line);
}

void InputScript::before_frame() {
    if (!pending_move_) return;
    engine::Vec2 at = *pending_move_;
    pending_move_.reset();
    run("move " + world_text(at));
}

void InputScript::finish() {
    if (record_ && frames_ > 0) *record_ << "frames " << frames_ << '\n' << std::flush;
    frames_ = 0;
}

// The engine is fed what the console makes of the written line, so the replay gets the same
// canvas points to the last bit.
void InputScript::run(const std::string& line) {
    if (record_) {
        finish();
        *record_ << line << '\n';
    }
    console_.execute(line);
}

}  // namespace app
