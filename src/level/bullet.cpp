/*
 * Sets the projectile's velocity in start(), which also starts a routine that corrects the course
 * at most once.
 */
#include "level/bullet.hpp"

#include "engine/object.hpp"
#include "engine/scene.hpp"
#include "engine/store.hpp"
#include "level/tags.hpp"

namespace level {

void bullet::start() {
    rb = object().body();
    // Every hundred levels of the bullet upgrade add one unit of speed.
    speed = speed + 1 + static_cast<float>(store().get_int("power0") / 100);
    // launch_rotation keeps the direction in x and y, so those two times speed are the velocity; 0
    // degrees gives (0, 1), straight up.
    engine::Quat r = object().rotation();
    rb->set_velocity(engine::Vec2{r.x, r.y} * speed);
    start_routine(destoryerobj());
}

engine::Routine bullet::destoryerobj() {
    co_await engine::wait_seconds(0.1f);
    if (id == 0) {
        object().set_rotation(engine::Quat::identity());
        rb->set_velocity({0, speed});
    }
    remove_self();
}

void bullet::on_trigger_enter(engine::Collider& other) {
    if (other.tag_id() == tags::ball || other.tag_id() == tags::gift_ball)
        scene().destroy(object());
}

}  // namespace level
