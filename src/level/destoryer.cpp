#include "level/destoryer.hpp"

#include "engine/physics.hpp"
#include "engine/scene.hpp"

namespace level {

void destoryer::on_trigger_enter(engine::Collider& other) {
    const std::string& tag = other.tag();
    if (tag == "sky") {
        if (id == 0) scene().destroy(other.object());
    } else if (tag == "bullet") {
        scene().destroy(other.object());
    } else if (tag == "coin") {
        if (engine::Body* body = other.object().body())
            body->set_velocity({id == 1 ? 2.0f : -2.0f, 0});
    }
}

}  // namespace level
