#include "app/pointer.hpp"

#include <string>

#include "core/scenes.hpp"
#include "engine/engine.hpp"

namespace app {

bool can_pause(const engine::Scene& scene) {
    auto all = scene.components_of(kPauseClass);
    return !all.empty() && all.front()->type()->description->op(kPauseOp);
}

// Presses go through the console line (and so into a recording) even when a card of the
// services takes them: the game routes them to the overlay first, on replay too.
void PointerRouter::down(engine::Vec2 canvas) {
    script_.press(canvas);
}

void PointerRouter::motion(engine::Vec2 canvas) {
    script_.move(canvas);
}

void PointerRouter::up() {
    if (script_.held()) script_.release();
}

// A held pointer finishes first: the key would act under a press still running.
void PointerRouter::back() {
    if (!script_.held()) script_.send({.kind = InputRecord::Kind::key, .key = Key::back});
}

void PointerRouter::pause() {
    // A level already at time scale 0 is paused or showing a panel of its own.
    if (engine_.scene_index() == core::scenes::level && engine_.time().scale != 0 &&
        can_pause(engine_.scene()))
        script_.send({.kind = InputRecord::Kind::call,
                      .name = std::string(kPauseClass).append(".").append(kPauseOp)});
}

}  // namespace app
