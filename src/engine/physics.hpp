#pragma once
// 2D bodies and colliders on Box2D. World units are Box2D metres. Box2D itself stays out of
// this header (see physics_world.hpp): every component header includes this one.
//
// A projectile is a body the engine moves itself, outside Box2D: hundreds of bullets that
// never meet each other would otherwise fill Box2D's broadphase and solver. Each step the
// scene tests its colliders against the world's fixtures and records the begins and ends in
// the same queue as Box2D's contacts. Its colliders are always triggers (a solid one senses
// like a trigger), and a projectile never meets another projectile.

#include <cstdint>
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/tag.hpp"

class b2Body;
class b2Fixture;

namespace engine {

template <class T>
class Describe;

// What data may give the physics, far above play (the field is 4.9 units wide, a ball's
// radius under 1, speeds under 20 per second) and far below where Box2D's float arithmetic
// breaks down (a radius of 1e38 overflows its bounding boxes and aborts it).
inline constexpr float kMaxExtent = 100;         // a collider's radius, size, offset; a scale
inline constexpr float kMaxSpeed = 1000;         // each part of a velocity, per second
inline constexpr float kMaxGravityScale = 100;   // either way
inline constexpr float kMaxCoordinate = 100000;  // a position, each axis
// Scales multiply down a hierarchy, so a shape's world size is held within this too.
inline constexpr float kMaxWorldExtent = 10000;

enum class BodyType { dynamic, kinematic, fixed, projectile };

class Body : public Component {
public:
    BodyType body_type = BodyType::dynamic;
    float gravity_scale = 1;
    bool fixed_rotation = false;
    Vec2 start_velocity;  // a projectile's velocity all along

    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    BodyType type() const { return body_type; }
    // Between Box2D kinds only: a projectile stays one and no Box2D body becomes one (throws
    // std::logic_error).
    void set_type(BodyType t);
    void set_fixed_rotation(bool fixed);
    void set_gravity_scale(float s);

    b2Body* native() const;  // none for a projectile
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
    TagId tag_id() const;
    b2Fixture* native() const { return fixture_; }  // none on a projectile
    static void describe(Describe<Collider>& d);

private:
    friend class Lifecycle;
    friend class PhysicsBridge;
    friend class PhysicsWorld;
    b2Fixture* fixture_ = nullptr;
    std::uint64_t fixture_order_ = 0;  // when its fixture was made, among the world's
};

// One recorded contact between two colliders, addressed by handles so that nothing dangles
// if either side goes before dispatch.
struct ContactEvent {
    ObjectId a, b;
    std::uint16_t slot_a = 0, slot_b = 0;
    bool begin = true;
};

}  // namespace engine
