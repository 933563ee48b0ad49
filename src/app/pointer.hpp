#pragma once
// What the window does with the primary pointer and the back key before the scene sees them:
// the services' cards and panels take presses first, Escape goes to the game as its back key
// (a console line, so recordings keep it), and losing focus pauses the level.

#include "app/input_script.hpp"
#include "engine/math.hpp"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app {

// The pause operation the level's controller offers.
inline constexpr const char* kPauseClass = "levelhandler";
inline constexpr const char* kPauseOp = "pushbutton";

// Whether the scene has the level controller's pause operation.
bool can_pause(const engine::Scene& scene);

class PointerRouter {
public:
    PointerRouter(InputScript& script, engine::Engine& engine) : script_(script), engine_(engine) {}

    void down(engine::Vec2 canvas);
    void motion(engine::Vec2 canvas);
    void up();

    // Escape.
    void back();
    // Focus lost or minimised: pauses a running level.
    void pause();

    // Before each frame: sends the gathered move.
    void before_frame() { script_.before_frame(); }

private:
    InputScript& script_;
    engine::Engine& engine_;
};

}  // namespace app
