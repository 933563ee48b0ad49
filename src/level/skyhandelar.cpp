/*
 * Reads the speed once, so changing it after start does nothing.
 */
#include "level/skyhandelar.hpp"

#include "engine/scene.hpp"

namespace level {

void skyhandelar::start() {
    rb = engine::Ref<engine::Body>::to(object().body());
    if (rb) rb->set_velocity({speed, 0});
    remove_self();
}

}  // namespace level
