/*
 * Sorts whatever touches the zone by its tag, with id deciding the side-dependent cases; other
 * tags pass unchanged.
 */
#include "level/destoryer.hpp"

#include "engine/physics.hpp"
#include "engine/scene.hpp"
#include "level/tags.hpp"

namespace level {

void destoryer::on_trigger_enter(engine::Collider& other) {
    const engine::TagId tag = other.tag_id();
    if (tag == tags::sky) {
        if (id == 0) scene().destroy(other.object());
    } else if (tag == tags::bullet) {
        scene().destroy(other.object());
    } else if (tag == tags::coin) {
        // A coin without a body is left as it is.
        if (engine::Body* body = other.object().body())
            body->set_velocity({id == 1 ? 2.0f : -2.0f, 0});
    }
}

}  // namespace level
