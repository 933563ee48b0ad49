#pragma once
// What a front end reports of its devices, as typed events in the order they came. The front
// end fills the queue as it polls; the game drains it before a frame and decides what each one
// means, so no front end needs to know the game.

#include <utility>
#include <vector>

#include "engine/math.hpp"

namespace engine {

enum class InputEventKind {
    pointer_down,  // the primary pointer (the mouse, the first finger) at a canvas point
    pointer_move,
    pointer_up,
    back,        // Escape, or a phone's back button
    pause,       // the game left the foreground: focus lost, minimised, a hidden tab
    mute,        // the player asked to switch the sound on or off
    fullscreen,  // the player asked to switch fullscreen on or off
};

struct InputEvent {
    InputEventKind kind;
    Vec2 canvas;  // pointer events: the point on the reference canvas
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class EventQueue {
public:
    void push(InputEvent e) { events_.push_back(e); }
    // Everything pushed since the last take, oldest first.
    std::vector<InputEvent> take() { return std::exchange(events_, {}); }

private:
    std::vector<InputEvent> events_;
};

}  // namespace engine
