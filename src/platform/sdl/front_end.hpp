#pragma once
// The game's devices in an SDL window (on the desktop or in a browser tab): the window's input
// and drawing, its sounds, the system's clipboard and browser, and frames paced to a rate.

#include <memory>

#include "engine/front_end.hpp"
#include "platform/sdl/sdl_desktop.hpp"
#include "platform/sdl/window.hpp"

namespace platform {

class SdlFrontEnd : public engine::FrontEnd {
public:
    // fps 0: the frames are paced by someone else (a browser's frame callback).
    SdlFrontEnd(WindowSetup setup, int fps) : setup_(std::move(setup)), fps_(fps) {}

    engine::Desktop* desktop() override { return &desktop_; }
    // Throws std::runtime_error with one plain message when the window cannot open.
    void open(const engine::Log& log) override;
    bool poll(engine::EventQueue& events) override;
    void present(const engine::Scene& scene, const engine::Sketch& sketch) override;
    void play(const std::vector<engine::SoundRequest>& sounds, bool muted) override;
    void toggle_fullscreen() override;
    void pace() override;

    // The window, once open.
    Window& window() { return *window_; }
    // Whether the window's settings of an older version held the sound switched off; the
    // switch now lives with the progress, so it is taken from here once.
    bool take_old_mute();

private:
    WindowSetup setup_;
    int fps_;
    SdlDesktop desktop_;
    std::unique_ptr<Window> window_;
};

}  // namespace platform
