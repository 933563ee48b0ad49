#include "engine/physics.hpp"

#include "engine/describe.hpp"
#include "engine/object.hpp"

namespace engine {

b2Body* Body::native() const {
    return object().native_body();
}

Vec2 Body::velocity() const {
    if (b2Body* b = native()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return start_velocity;
}

void Body::set_velocity(Vec2 v) {
    if (b2Body* b = native())
        b->SetLinearVelocity({v.x, v.y});
    else
        start_velocity = v;
}

void Body::set_type(BodyType t) {
    if (t == body_type) return;
    body_type = t;
    if (b2Body* b = native())
        b->SetType(t == BodyType::dynamic     ? b2_dynamicBody
                   : t == BodyType::kinematic ? b2_kinematicBody
                                              : b2_staticBody);
}

void Body::set_fixed_rotation(bool fixed) {
    fixed_rotation = fixed;
    if (b2Body* b = native()) b->SetFixedRotation(fixed);
}

void Body::set_gravity_scale(float s) {
    gravity_scale = s;
    if (b2Body* b = native()) b->SetGravityScale(s);
}

void Body::describe(Describe<Body>& d) {
    d.field("kind", &Body::body_type)
        .field("gravity_scale", &Body::gravity_scale)
        .field("fixed_rotation", &Body::fixed_rotation)
        .field("velocity", &Body::start_velocity);
}

const std::string& Collider::tag() const {
    return object().tag;
}

void Collider::describe(Describe<Collider>& d) {
    d.field("shape", &Collider::shape)
        .field("radius", &Collider::radius)
        .field("size", &Collider::size)
        .field("offset", &Collider::offset)
        .field("sensor", &Collider::sensor)
        .field("category", &Collider::category)
        .field("mask", &Collider::mask);
}

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    world_->SetContactListener(this);
    world_->SetAllowSleeping(false);
}

void PhysicsWorld::step(float dt) {
    world_->Step(dt, 8, 3);
}

// Only contacts with a trigger on either side reach components; two solid shapes just
// collide (a pickup landing on the floor).
void PhysicsWorld::record(b2Contact* c, bool begin) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    auto* a = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
    if (!a || !b) return;
    events_.push_back({a->object().id(), b->object().id(), a->slot(), b->slot(), begin});
}

}  // namespace engine
