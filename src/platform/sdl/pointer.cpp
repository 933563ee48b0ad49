#include "platform/sdl/pointer.hpp"

#include <string>

#include "engine/engine.hpp"

namespace platform {

const engine::GameObject* top_close_button(const engine::Scene& scene) {
    const engine::GameObject* top = nullptr;
    for (const engine::GameObject* o : scene.ui_draw_order()) {
        auto* b = o->get<engine::Button>();
        if (b && b->interactable && o->name.find("close") != std::string::npos) top = o;
    }
    return top;
}

bool can_pause(const engine::Scene& scene) {
    auto all = scene.components_of(kPauseClass);
    return !all.empty() && all.front()->type()->description->op(kPauseOp);
}

// Presses go through the console line (and so into a recording) even when a card of the
// services takes them: the game routes them to the overlay first, on replay too.
void PointerRouter::down(engine::Vec2 canvas) {
    if (!tapping()) script_.press(canvas);
}

void PointerRouter::motion(engine::Vec2 canvas) {
    if (!tapping()) script_.move(canvas);
}

void PointerRouter::up() {
    if (!tapping() && script_.held()) script_.release();
}

void PointerRouter::back() {
    if (tapping() || script_.held()) return;
    // The top card or panel of the services first, through its close button.
    const services::Rect* close = nullptr;
    if (overlay_.leaderboard()) close = &overlay_.leaderboard()->close;
    if (overlay_.interstitial() && overlay_.interstitial()->close_visible)
        close = &overlay_.interstitial()->close;
    if (overlay_.rewarded()) close = &overlay_.rewarded()->close;
    if (close) {
        script_.press({close->x + close->w / 2, close->y + close->h / 2});
        tap_ = Tap::pressed;
        return;
    }
    engine::Scene& scene = engine_.scene();
    if (engine_.scene_index() == kLevelScene) {
        if (can_pause(scene)) script_.command(std::string("call ") + kPauseClass + "." + kPauseOp);
        return;
    }
    if (const engine::GameObject* button = top_close_button(scene)) {
        script_.press(scene.rect_of(*button).center());
        tap_ = Tap::pressed;
    }
}

void PointerRouter::pause() {
    // A level already at time scale 0 is paused or showing a panel of its own.
    if (engine_.scene_index() == kLevelScene && engine_.time().scale != 0 &&
        can_pause(engine_.scene()))
        script_.command(std::string("call ") + kPauseClass + "." + kPauseOp);
}

void PointerRouter::before_frame() {
    switch (tap_) {
        case Tap::pressed:
            tap_ = Tap::held;
            break;
        case Tap::held:
            script_.release();
            tap_ = Tap::none;
            break;
        case Tap::none:
            script_.before_frame();
            break;
    }
}

}  // namespace platform
