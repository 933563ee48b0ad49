#pragma once
// What the window does with the primary pointer and the back key before the scene sees them:
// the services' cards and panels take presses first, Escape backs out of the top-most thing
// on screen, and losing focus pauses the level.
//
// Back convention for scene authors: a panel's close button is a button whose object name
// contains "close" ("closebutton", "shop_close"). Outside the level Escape presses the
// top-most active, interactable one; with none on screen Escape does nothing.

#include "engine/math.hpp"
#include "platform/sdl/input_script.hpp"
#include "services/overlay.hpp"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace platform {

// The level's build index and the pause operation its controller offers.
inline constexpr int kLevelScene = 1;
inline constexpr const char* kPauseClass = "levelhandler";
inline constexpr const char* kPauseOp = "pushbutton";

// The top-most active, interactable button named like a close button, or null.
const engine::GameObject* top_close_button(const engine::Scene& scene);
// Whether the scene has the level controller's pause operation.
bool can_pause(const engine::Scene& scene);

class PointerRouter {
public:
    PointerRouter(InputScript& script, engine::Engine& engine, services::Overlay& overlay)
        : script_(script), engine_(engine), overlay_(overlay) {}

    void down(engine::Vec2 canvas);
    void motion(engine::Vec2 canvas);
    void up();

    // Escape.
    void back();
    // Focus lost or minimised: pauses a running level.
    void pause();

    // Before each frame: sends the gathered move, or lets go of back()'s tap.
    void before_frame();

private:
    InputScript& script_;
    engine::Engine& engine_;
    services::Overlay& overlay_;
    // A press back() made on a close button: held for one frame, then let go.
    enum class Tap { none, pressed, held };
    bool tapping() const { return tap_ != Tap::none; }

    Tap tap_ = Tap::none;
};

}  // namespace platform
