/*
 * Settings of bodies are passed on to Box2D, and its contacts come back as queued events. A body's
 * setters write to the native body when there is one; without one, the velocity lives in
 * start_velocity. The world steps Box2D, queues contacts that involve a sensor and answers shape
 * queries in a fixed order. The way back from a fixture to its collider is the pointer in the
 * fixture's user data.
 */
#include "engine/physics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/describe.hpp"
#include "engine/object.hpp"
#include "engine/physics_world.hpp"

namespace engine {

b2Body* Body::native() const {
    return object().native_body();
}

Vec2 Body::velocity() const {
    if (b2Body* b = native()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return start_velocity;
}

// Game arithmetic on stored values may ask for any speed; the physics gets one it can use.
void Body::set_velocity(Vec2 v) {
    // Clamping alone would let NaN through, so a non-finite part becomes 0 first: (5000, NaN) ends
    // as (1000, 0).
    auto part = [](float s) { return std::isfinite(s) ? std::clamp(s, -kMaxSpeed, kMaxSpeed) : 0; };
    v = {part(v.x), part(v.y)};
    if (b2Body* b = native())
        b->SetLinearVelocity({v.x, v.y});
    else
        start_velocity = v;
}

void Body::set_type(BodyType t) {
    // Tested before the projectile rule, so setting a projectile to projectile again does nothing
    // and does not throw.
    if (t == body_type) return;
    if (t == BodyType::projectile || body_type == BodyType::projectile)
        throw std::logic_error("body of '" + object().name +
                               "': a projectile cannot change its kind, nor a body become one");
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
    // Unlike a velocity part, a non-finite scale is ignored and the earlier one stays.
    if (!std::isfinite(s)) return;
    gravity_scale = std::clamp(s, -kMaxGravityScale, kMaxGravityScale);
    s = gravity_scale;
    if (b2Body* b = native()) b->SetGravityScale(s);
}

void Body::describe(Describe<Body>& d) {
    d.field("kind", &Body::body_type)
        .field("gravity_scale", &Body::gravity_scale, {-kMaxGravityScale, kMaxGravityScale})
        .field("fixed_rotation", &Body::fixed_rotation)
        .field("velocity", &Body::start_velocity, {-kMaxSpeed, kMaxSpeed});
}

const std::string& Collider::tag() const {
    return object().tag;
}

TagId Collider::tag_id() const {
    return object().tag_id();
}

void Collider::describe(Describe<Collider>& d) {
    static const codec_detail::LayersCodec layers;
    d.field("shape", &Collider::shape)
        .field("radius", &Collider::radius, {0, kMaxExtent})
        .field("size", &Collider::size, {0, kMaxExtent})
        .field("offset", &Collider::offset, {-kMaxExtent, kMaxExtent})
        .field("sensor", &Collider::sensor)
        .field("category", &Collider::category, layers)
        .field("mask", &Collider::mask, layers);
}

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    // Box2D keeps this raw pointer, so the object must stay at one address while the world may
    // report contacts.
    world_->SetContactListener(this);
    world_->SetAllowSleeping(false);
    // Nothing solid here moves fast enough to tunnel (bullets are projectiles, balls and
    // pickups stay under 12 m/s against thick shapes), so the time-of-impact pass is skipped.
    world_->SetContinuousPhysics(false);
}

void PhysicsWorld::step(float dt) {
    // Eight velocity and three position iterations. Box2D calls the contact listener from inside
    // this call, while bodies and fixtures cannot be created or destroyed.
    world_->Step(dt, 8, 3);
}

namespace {
// Both directions must agree: category 1 with mask 0xFFFF against category 2 with mask 4 fails,
// since 4 & 1 is 0.
bool pairs(const b2Filter& a, const b2Filter& b) {
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

}  // namespace

namespace {
class OverlapQuery final : public b2QueryCallback {
public:
    OverlapQuery(const b2Shape& shape, const b2Transform& xf, const b2AABB& box,
                 const b2Filter& filter, std::vector<b2Fixture*>& out)
        : shape_(shape), xf_(xf), box_(box), filter_(filter), out_(out) {}
    bool ReportFixture(b2Fixture* f) override {
        // A fixture without a collider is skipped because the sort in overlapping() reads through
        // this pointer. The cheap filter and box tests spare most of the exact shape tests.
        if (f->GetUserData().pointer && pairs(filter_, f->GetFilterData()) &&
            b2TestOverlap(box_, f->GetAABB(0)) &&
            b2TestOverlap(&shape_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform()))
            out_.push_back(f);
        // True asks Box2D for the next fixture; false would end the query at the first one.
        return true;
    }

private:
    const b2Shape& shape_;
    const b2Transform& xf_;
    const b2AABB& box_;
    const b2Filter& filter_;
    std::vector<b2Fixture*>& out_;
};
}  // namespace

// A fixture's own box covers its shape, so it is a sound first test after the tree's wider
// one; the margin keeps the shapes that b2TestOverlap counts as touching.
void PhysicsWorld::overlapping(const b2Shape& shape, const b2Transform& xf, const b2Filter& filter,
                               std::vector<b2Fixture*>& out) const {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    const b2Vec2 margin(1e-4f, 1e-4f);
    box.lowerBound -= margin;
    box.upperBound += margin;
    // Hits are appended, so entries the caller already had in out keep their place and stay
    // outside the sort.
    const std::size_t first = out.size();
    OverlapQuery query(shape, xf, box, filter, out);
    world_->QueryAABB(&query, box);
    auto order = [](b2Fixture* f) {
        return reinterpret_cast<const Collider*>(f->GetUserData().pointer)->fixture_order_;
    };
    // The tree reports hits in an order that depends on its layout; sorting by fixture_order_,
    // highest first, removes that dependence.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [&](b2Fixture* a, b2Fixture* b) { return order(a) > order(b); });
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
