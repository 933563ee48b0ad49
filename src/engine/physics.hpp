#pragma once
// 2D bodies and colliders on Box2D. World units are Box2D metres.
//
// Box2D may not be changed while it steps, so the contact listener only records; the scene
// dispatches the recorded contacts after the step. Bodies never sleep: a sleeping body moved
// into a trigger would report nothing.

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

template <class T>
class Describe;

enum class BodyType { dynamic, kinematic, fixed };

class Body : public Component {
public:
    BodyType body_type = BodyType::dynamic;
    float gravity_scale = 1;
    bool fixed_rotation = false;
    Vec2 start_velocity;

    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    BodyType type() const { return body_type; }
    void set_type(BodyType t);
    void set_fixed_rotation(bool fixed);
    void set_gravity_scale(float s);

    b2Body* native() const;
    static void describe(Describe<Body>& d);
};

enum class ShapeKind { circle, box };

class Collider : public Component {
public:
    ShapeKind shape = ShapeKind::circle;
    float radius = 0.5f;  // circle, before scale
    Vec2 size{1, 1};      // box, before scale
    Vec2 offset;
    bool sensor = true;
    // Collision filtering: two colliders meet when each one's category is in the other's mask.
    int category = 1;
    int mask = 0xFFFF;

    const std::string& tag() const;
    b2Fixture* native() const { return fixture_; }
    static void describe(Describe<Collider>& d);

private:
    friend class Scene;
    b2Fixture* fixture_ = nullptr;
};

// One recorded contact between two colliders, addressed by handles so that nothing dangles
// if either side goes before dispatch.
struct ContactEvent {
    ObjectId a, b;
    std::uint16_t slot_a = 0, slot_b = 0;
    bool begin = true;
};

class PhysicsWorld : public b2ContactListener {
public:
    PhysicsWorld();
    b2World& world() { return *world_; }
    void step(float dt);
    std::vector<ContactEvent>& events() { return events_; }

    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

private:
    void record(b2Contact* c, bool begin);
    std::unique_ptr<b2World> world_;
    std::vector<ContactEvent> events_;
};

}  // namespace engine
