/*
 * World transforms are worked out on demand by climbing the parent chain, since just the local
 * values are stored; the setters of world values undo the parent's part and store a local one.
 * Changes of active flag, local position and local scale are reported to the scene.
 */
#include "engine/object.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/scene.hpp"

namespace engine {

// The flag is stored before the scene is told, so active_changed sees the new value; setting the
// same value again tells it nothing.
void GameObject::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_->active_changed(*this);
}

GameObject* GameObject::parent() const {
    return scene_->get(parent_);
}

GameObject* GameObject::child(std::size_t i) const {
    return i < children_.size() ? scene_->get(children_[i]) : nullptr;
}

void GameObject::set_local_position(Vec2 p) {
    local_position_ = p;
    scene_->body_moved(*this);
}

void GameObject::set_local_scale(Vec2 s) {
    local_scale_ = s;
    scene_->scale_changed(*this);
}

Vec2 GameObject::position() const {
    const GameObject* p = parent();
    if (!p) return local_position_;
    Vec2 s = p->world_scale();
    // Scale, then turn, then shift: a parent at (1, 0) with scale 2 and a 90 degree turn takes
    // local (1, 0) through (2, 0) and (0, 2) to (1, 2).
    return p->position() + p->rotation().rotate({local_position_.x * s.x, local_position_.y * s.y});
}

Quat GameObject::rotation() const {
    const GameObject* p = parent();
    return p ? p->rotation() * local_rotation_ : local_rotation_;
}

Vec2 GameObject::world_scale() const {
    const GameObject* p = parent();
    if (!p) return local_scale_;
    Vec2 s = p->world_scale();
    return {s.x * local_scale_.x, s.y * local_scale_.y};
}

void GameObject::set_position(Vec2 world) {
    const GameObject* p = parent();
    if (!p) {
        set_local_position(world);
        return;
    }
    Vec2 s = p->world_scale();
    Vec2 local = p->rotation().conjugate().rotate(world - p->position());
    // An axis with zero parent scale cannot be inverted, so its local value becomes 0 instead of a
    // division by zero.
    set_local_position({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0});
}

void GameObject::set_rotation(Quat world) {
    const GameObject* p = parent();
    // A unit quaternion's conjugate is its inverse, so the parent's part cancels when rotation()
    // multiplies it back in.
    local_rotation_ = p ? p->rotation().conjugate() * world : world;
}

// Component accessors live here, where the engine is a complete type.
Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->scene().engine();
}
Store& Component::store() const {
    return engine().store();
}
Random& Component::random() const {
    return engine().random();
}
const Time& Component::time() const {
    return engine().time();
}
Input& Component::input() const {
    return engine().input();
}
const Log& Component::log() const {
    return engine().log();
}
void Component::remove_self() {
    scene().remove_component(*this);
}
RoutineId Component::start_routine(Routine routine) {
    return scene().start_routine(*this, std::move(routine));
}
void Component::stop_routine(RoutineId id) {
    scene().stop_routine(id);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wake_at = h.promise().scene->clock() + static_cast<double>(seconds);
}

}  // namespace engine
