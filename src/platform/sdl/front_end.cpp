/*
 * Passes the game's calls on to one SDL window. The window exists only after open(), so polling,
 * drawing, sound and the settings need open() to have succeeded first.
 */
#include "platform/sdl/front_end.hpp"

namespace platform {

void SdlFrontEnd::open(const engine::Log& log) {
    window_ = std::make_unique<Window>(setup_, log);
}

bool SdlFrontEnd::poll(engine::EventQueue& events) {
    window_->poll(events);
    return !window_->closed();
}

void SdlFrontEnd::present(const engine::Scene& scene, const engine::Sketch& sketch) {
    window_->draw(scene, sketch);
}

void SdlFrontEnd::play(const std::vector<engine::SoundRequest>& sounds, bool muted) {
    window_->play(sounds, muted);
}

void SdlFrontEnd::toggle_fullscreen() {
    window_->toggle_fullscreen();
}

void SdlFrontEnd::pace() {
    if (fps_ > 0) window_->pace(fps_);
}

// Clears the flag as it reads it, so a repeated call does not report it again.
bool SdlFrontEnd::take_old_mute() {
    const bool muted = window_->prefs().muted;
    window_->prefs().muted = false;
    return muted;
}

}  // namespace platform
