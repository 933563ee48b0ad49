#pragma once
// What a front end gives a running game: its devices and its clock. The session that runs the
// game knows only this, so a window, a browser tab and a run that draws nothing are the same
// game; what the input means stays the session's business.

#include <vector>

#include "engine/desktop.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/sketch.hpp"
#include "engine/visual.hpp"

namespace engine {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The device actions (clipboard, links, share sheet), asked for before open and kept for
    // the whole run; null where there is no device, and the game only records what it asks.
    virtual Desktop* desktop() = 0;
    // Opens the devices once the game is up; their diagnostics go to the game's log.
    virtual void open(const Log& log) = 0;
    // The devices' input since the last poll, into `events`; false once the player has closed
    // the game (its window).
    virtual bool poll(EventQueue& events) = 0;
    // Shows one frame: the scene and the sketch above it.
    virtual void present(const Scene& scene, const Sketch& sketch) = 0;
    virtual void play(const std::vector<SoundRequest>& sounds, bool muted) = 0;
    virtual void toggle_fullscreen() = 0;
    // The front end's clock: returns when the next frame is due (at once where something else,
    // a browser's frame callback, paces the frames).
    virtual void pace() = 0;
};

}  // namespace engine
