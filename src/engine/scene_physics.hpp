#pragma once
// The scene's bridge to Box2D: a body and fixtures for each object with a body or collider
// (projectiles aside), the moved bodies copied back after each step, and the recorded contacts
// dispatched to both sides.

#include <memory>
#include <vector>

#include "engine/physics_world.hpp"

namespace engine {

class ObjectTable;

// A collider's Box2D shape at the object's world scale.
void shape_for(const Collider& c, Vec2 scale, b2CircleShape& circle, b2PolygonShape& box);

class PhysicsBridge {
public:
    explicit PhysicsBridge(const ObjectTable& objects);
    PhysicsWorld& world() { return *world_; }
    std::vector<ContactEvent>& events() { return world_->events(); }

    // A Box2D body for an object that has a body or a collider and is no projectile.
    void attach(GameObject& object);
    void step(float dt);
    // The body follows its object (moved or rescaled by game code); the object only.
    void moved(GameObject& object);
    void rescaled(GameObject& object);
    void set_enabled(GameObject& object, bool enabled);
    void destroy_body(GameObject& object);
    void destroy_fixture(Collider& collider);
    // Delivers every queued contact, including those its handlers cause.
    void dispatch_contacts();
    // A fresh world for the next scene.
    void clear();

private:
    void build_fixtures(GameObject& object);
    void sync_after_step();
    void deliver(ObjectId self, ObjectId other, std::uint16_t other_slot, bool begin);

    const ObjectTable& objects_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<ObjectId> bodies_;  // the bodies Box2D moves
    std::uint64_t fixtures_made_ = 0;
};

}  // namespace engine
