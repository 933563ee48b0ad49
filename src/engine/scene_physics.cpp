/*
 * Keeps Box2D bodies and scene objects in agreement. Objects get a body and fixtures on attach,
 * and game code's moves, rescales and activation changes are pushed into Box2D. After each step
 * the positions of non-static bodies are copied back into the objects' local coordinates. Contacts
 * are queued as handles and slots, then delivered to the components of both objects by
 * dispatch_contacts, so handlers run outside the physics step.
 */
#include "engine/scene_physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene_objects.hpp"

namespace engine {

namespace {
// Scales multiply down a hierarchy and game code sets them and positions at run time, so
// what reaches Box2D is held within its limits however they combine.
float bounded(float v, float lo, float hi, float if_not_finite) {
    // Clamping alone would let a NaN through, since its comparisons are all false; infinities take
    // the fallback as well.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : if_not_finite;
}

// A point for Box2D: an object somewhere no number can say (a NaN from game arithmetic)
// leaves its body where it was.
b2Vec2 box2d_point(Vec2 p, b2Vec2 was) {
    const float m = kMaxCoordinate * 10;
    // Each axis falls back alone: with x NaN and y 3, the body keeps its old x and takes y 3.
    return {bounded(p.x, -m, m, was.x), bounded(p.y, -m, m, was.y)};
}
}  // namespace

// A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2,
// -3) gives 1.5. Box sizes become half extents, so size (2, 1) at scale (-1, 2) gives 1 and 1.
// Offsets keep the sign of the scale, so a mirrored object mirrors its collider's place.
void shape_for(const Collider& c, Vec2 scale, b2CircleShape& circle, b2PolygonShape& box) {
    const float m = kMaxWorldExtent;
    Vec2 off{bounded(c.offset.x * scale.x, -m, m, 0), bounded(c.offset.y * scale.y, -m, m, 0)};
    if (c.shape == ShapeKind::circle) {
        circle.m_radius =
            bounded(c.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0, m, 0);
        circle.m_p.Set(off.x, off.y);
    } else {
        // The lower limit keeps a box at zero scale from collapsing into a polygon without area,
        // which Box2D can't use.
        box.SetAsBox(bounded(std::fabs(c.size.x * scale.x) / 2, 0.001f, m, 0.001f),
                     bounded(std::fabs(c.size.y * scale.y) / 2, 0.001f, m, 0.001f),
                     b2Vec2(off.x, off.y), 0);
    }
}

PhysicsBridge::PhysicsBridge(const ObjectTable& objects)
    : objects_(objects), world_(std::make_unique<PhysicsWorld>()) {}

void PhysicsBridge::attach(GameObject& o) {
    bool has_collider = false;
    for (auto& c : o.components_)
        has_collider = has_collider || dynamic_cast<Collider*>(c.get());
    if (!has_collider && !o.body_) return;
    b2BodyDef def;
    // An object with colliders but no Body component becomes a static body.
    BodyType type = o.body_ ? o.body_->body_type : BodyType::fixed;
    def.type = type == BodyType::dynamic     ? b2_dynamicBody
               : type == BodyType::kinematic ? b2_kinematicBody
                                             : b2_staticBody;
    def.position = box2d_point(o.position(), b2Vec2(0, 0));
    def.allowSleep = false;
    def.enabled = o.active_in_hierarchy();
    if (o.body_) {
        def.gravityScale = o.body_->gravity_scale;
        def.fixedRotation = o.body_->fixed_rotation;
        def.linearVelocity.Set(o.body_->start_velocity.x, o.body_->start_velocity.y);
    }
    o.native_body_ = world_->world().CreateBody(&def);
    build_fixtures(o);
    // Static bodies are left out because Box2D does not move them, so there is nothing to copy
    // back.
    if (type != BodyType::fixed) bodies_.push_back(o.id_);
}

void PhysicsBridge::build_fixtures(GameObject& o) {
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components_) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        // These can live on the stack, because CreateFixture clones the shape it is given.
        b2CircleShape circle;
        b2PolygonShape box;
        shape_for(*c, scale, circle, box);
        b2FixtureDef fd;
        fd.shape = c->shape == ShapeKind::circle ? static_cast<b2Shape*>(&circle) : &box;
        fd.isSensor = c->sensor;
        fd.density = 1;
        fd.friction = 0.2f;
        fd.filter.categoryBits = static_cast<std::uint16_t>(c->category);
        fd.filter.maskBits = static_cast<std::uint16_t>(c->mask);
        // Contacts can be traced back to the component through this pointer. Components are held
        // by unique_ptr, so the address holds while the component lives.
        fd.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
        c->fixture_ = o.native_body_->CreateFixture(&fd);
        c->fixture_order_ = ++fixtures_made_;
    }
}

void PhysicsBridge::step(float dt) {
    world_->step(dt);
    sync_after_step();
}

// Only the position is passed on, with the angle set to zero. If the new position is not finite,
// the body's present one is the fallback.
void PhysicsBridge::moved(GameObject& o) {
    if (!o.native_body_) return;
    o.native_body_->SetTransform(box2d_point(o.position(), o.native_body_->GetPosition()), 0);
}

// Shapes are resized in place: rebuilding fixtures would end and begin every contact anew,
// and a ball resting on the floor would bounce again.
void PhysicsBridge::rescaled(GameObject& o) {
    if (!o.native_body_) return;
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components_) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->fixture_) continue;
        b2CircleShape circle;
        b2PolygonShape box;
        shape_for(*c, scale, circle, box);
        // The casts need the shape kind to be the one the fixture was built with; changing it
        // would require a new fixture.
        if (c->shape == ShapeKind::circle)
            *static_cast<b2CircleShape*>(c->fixture_->GetShape()) = circle;
        else
            *static_cast<b2PolygonShape*>(c->fixture_->GetShape()) = box;
    }
    // Box2D computes mass from the shapes when fixtures are made, so editing a shape in place
    // would leave the old mass and inertia.
    o.native_body_->ResetMassData();
}

void PhysicsBridge::set_enabled(GameObject& o, bool enabled) {
    if (o.native_body_ && o.native_body_->IsEnabled() != enabled)
        o.native_body_->SetEnabled(enabled);
}

// The object must have a body. Destroying it frees its fixtures as well, so each collider's
// pointer is cleared to keep later code from touching freed memory.
void PhysicsBridge::destroy_body(GameObject& o) {
    world_->world().DestroyBody(o.native_body_);
    o.native_body_ = nullptr;
    for (auto& c : o.components_)
        if (auto* col = dynamic_cast<Collider*>(c.get())) col->fixture_ = nullptr;
}

// Needs a live body and fixture; the caller checks fixture_ first. The body itself stays, even
// when this was its last fixture.
void PhysicsBridge::destroy_fixture(Collider& c) {
    c.object().native_body_->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
}

void PhysicsBridge::sync_after_step() {
    // Stale handles are squeezed out during the same pass: if the second of three bodies is gone,
    // the third moves to index 1 and the list shrinks to two.
    std::size_t keep = 0;
    for (ObjectId id : bodies_) {
        GameObject* o = objects_.get(id);
        if (!o || !o->native_body_) continue;
        bodies_[keep++] = id;
        const b2Vec2& p = o->native_body_->GetPosition();
        if (const GameObject* parent = o->parent()) {
            Vec2 s = parent->world_scale();
            // Undoes the parent's transform in reverse order: position, rotation, then scale. With
            // an unrotated parent at (10, 0) and scale 2, a body at (14, 0) gets local x 2. An
            // axis with zero scale has no inverse and gets 0.
            Vec2 local = parent->rotation().conjugate().rotate(Vec2{p.x, p.y} - parent->position());
            o->local_position_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0};
        } else {
            o->local_position_ = {p.x, p.y};
        }
    }
    bodies_.resize(keep);
}

void PhysicsBridge::dispatch_contacts() {
    auto& queue = world_->events();
    // Handlers may cause more events (a body destroyed at once); they join the queue.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy, because a handler that adds events can make the queue reallocate and leave a
        // reference dangling.
        ContactEvent e = queue[i];
        deliver(e.a, e.b, e.slot_b, e.begin);
        deliver(e.b, e.a, e.slot_a, e.begin);
    }
    queue.clear();
}

void PhysicsBridge::deliver(ObjectId self, ObjectId other, std::uint16_t other_slot, bool begin) {
    // Objects marked destroyed still resolve until their slots are released, which lets
    // end-contacts reach them during end_frame.
    GameObject* me = objects_.get(self);
    GameObject* them = objects_.get(other);
    if (!me || !them || other_slot >= them->components_.size()) return;
    // A contact's slot is its collider's own: a removed component leaves its slot empty and
    // slots are never reused, so the slot holds that collider or nothing.
    auto* collider = static_cast<Collider*>(them->components_[other_slot].get());
    if (!collider) return;
    for (std::size_t i = 0; i < me->components_.size(); ++i) {
        Component* c = me->components_[i].get();
        // A component that has not started misses the event; it is not kept for later.
        if (!c || c->dead() || !c->started()) continue;
        if (begin)
            c->on_trigger_enter(*collider);
        else
            c->on_trigger_exit(*collider);
    }
}

// Replacing the world frees every body and fixture in it, so no object may use its old native
// pointers afterwards. The fixture counter runs on, so order numbers keep rising across scenes.
void PhysicsBridge::clear() {
    bodies_.clear();
    world_ = std::make_unique<PhysicsWorld>();
}

}  // namespace engine
