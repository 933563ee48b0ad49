#pragma once
// The primary pointer: one finger or the mouse's left button, in canvas coordinates
// (720 x 1280, origin top left). The platform or the console sets the raw state; the frame
// samples it once at its start.

#include "engine/math.hpp"

namespace engine {

struct Pointer {
    bool down = false;  // went down this frame
    bool held = false;  // is down this frame (also in the frame it went down)
    bool up = false;    // was released this frame
    Vec2 screen;
};

class Input {
public:
    void set_raw(bool pressed, Vec2 screen) {
        raw_pressed_ = pressed;
        raw_screen_ = screen;
        if (pressed) press_pending_ = true;
    }
    void set_raw_position(Vec2 screen) { raw_screen_ = screen; }
    bool raw_pressed() const { return raw_pressed_; }
    Vec2 raw_screen() const { return raw_screen_; }

    // Takes this frame's state. A press and release between two frames still count as one
    // frame held, so a quick tap is never lost.
    void sample() {
        bool now = raw_pressed_ || press_pending_;
        current_.down = now && !was_held_;
        current_.up = !now && was_held_;
        current_.held = now;
        current_.screen = raw_screen_;
        was_held_ = now;
        press_pending_ = false;
    }
    const Pointer& pointer() const { return current_; }

private:
    bool raw_pressed_ = false, press_pending_ = false, was_held_ = false;
    Vec2 raw_screen_;
    Pointer current_;
};

}  // namespace engine
