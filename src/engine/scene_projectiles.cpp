/*
 * Moves projectile bodies and turns changes in what they overlap into begin and end events on the
 * physics queue. A record holds shapes built from the object's colliders; sense() compares this
 * step's overlaps with those of the last, and fly() then advances velocity and position. The
 * touching lists and touched_by_ hold the same overlaps from both sides, so a change to one must
 * reach the other. Dropped records stay in place until compact(), because record_at_ finds records
 * by position.
 */
#include "engine/scene_projectiles.hpp"

#include <algorithm>

#include "engine/scene_objects.hpp"
#include "engine/scene_physics.hpp"

namespace engine {

namespace {
// New elements are value-initialised, so a slot never seen before reads as 0 (no record) or as an
// empty list.
template <class T>
T& grown_to(std::vector<T>& v, std::size_t index) {
    if (index >= v.size()) v.resize(index + 1);
    return v[index];
}
}  // namespace

Projectiles::Projectiles(const ObjectTable& objects, PhysicsBridge& physics)
    : objects_(objects), physics_(physics) {}

void Projectiles::add(GameObject& o) {
    Record p;
    if (!spare_.empty()) {
        p = std::move(spare_.back());
        spare_.pop_back();
    }
    p.object = o.id();
    // Room for what a bullet touches at once, taken now rather than on its first hit.
    p.touching.clear();
    p.touching.reserve(4);
    shape(p, o);
    records_.push_back(std::move(p));
    // The size after the push is the place plus one: the first record stores 1, which leaves 0 to
    // mean none.
    grown_to(record_at_, o.id().index) = static_cast<std::uint32_t>(records_.size());
}

Projectiles::Record* Projectiles::record_of(const GameObject& o) {
    if (!o.body() || o.body()->body_type != BodyType::projectile) return nullptr;
    if (o.id().index >= record_at_.size() || record_at_[o.id().index] == 0) return nullptr;
    Record& p = records_[record_at_[o.id().index] - 1];
    // The whole id is compared, as the slot index alone does not prove that the record belongs to
    // this object.
    return p.object == o.id() ? &p : nullptr;
}

void Projectiles::reshape(const GameObject& o) {
    if (Record* p = record_of(o)) shape(*p, o);
}

// Leaves touching alone: an overlap lost through the new shapes ends at the next sense(), which no
// longer finds it.
void Projectiles::shape(Record& p, const GameObject& o) {
    p.shapes.clear();
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->removed()) continue;
        Shape& s = p.shapes.emplace_back();
        s.slot = c->slot();
        s.is_circle = c->shape == ShapeKind::circle;
        shape_for(*c, scale, s.circle, s.box);
        s.filter.categoryBits = static_cast<std::uint16_t>(c->category);
        s.filter.maskBits = static_cast<std::uint16_t>(c->mask);
    }
}

void Projectiles::index_touch(const Record& p, const Touch& t) {
    grown_to(touched_by_, t.other.index).push_back({p.object, t.other_slot});
}

// A TouchedBy omits the projectile's own slot, so two of its colliders on one target collider
// leave two equal entries. Erasing just one keeps the entry of the touch that remains.
void Projectiles::unindex_touch(const Record& p, const Touch& t) {
    auto& list = touched_by_[t.other.index];
    auto it = std::find(list.begin(), list.end(), TouchedBy{p.object, t.other_slot});
    if (it != list.end()) list.erase(it);
}

void Projectiles::sense() {
    PhysicsWorld& world = physics_.world();
    auto& events = world.events();
    for (Record& p : records_) {
        GameObject* o = objects_.get(p.object);
        if (!o || !o->active_in_hierarchy()) continue;
        Vec2 at = o->position();
        // The angle is fixed at zero, so the shapes are tested unrotated whatever the object's
        // rotation.
        b2Transform xf(b2Vec2(at.x, at.y), b2Rot(0));
        sensed_.clear();
        for (const Shape& s : p.shapes) {
            candidates_.clear();
            world.overlapping(s.shape(), xf, s.filter, candidates_);
            for (b2Fixture* f : candidates_)
                if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer))
                    sensed_.push_back({s.slot, c->object().id(), c->slot()});
        }
        if (sensed_.empty() && p.touching.empty()) continue;
        // Ends are queued before begins: going from {A, B} to {B, C} queues the end of A, then the
        // begin of C, and nothing for B.
        for (const Touch& t : p.touching)
            if (std::find(sensed_.begin(), sensed_.end(), t) == sensed_.end()) {
                events.push_back({t.other, p.object, t.other_slot, t.slot, false});
                unindex_touch(p, t);
            }
        for (const Touch& t : sensed_)
            if (std::find(p.touching.begin(), p.touching.end(), t) == p.touching.end()) {
                events.push_back({t.other, p.object, t.other_slot, t.slot, true});
                index_touch(p, t);
            }
        // Copied, not swapped: each list keeps its own room, so a step allocates nothing.
        p.touching.assign(sensed_.begin(), sensed_.end());
    }
}

void Projectiles::fly(float dt) {
    const b2Vec2 g = physics_.world().world().GetGravity();
    for (Record& p : records_) {
        GameObject* o = objects_.get(p.object);
        if (!o || !o->body() || !o->active_in_hierarchy()) continue;
        Body& b = *o->body();
        // Velocity changes before position, so this step's gravity already counts in the move:
        // from rest with gravity -10, scale 1 and dt 0.1, the velocity becomes -1 and the object
        // moves by -0.1.
        b.start_velocity = b.start_velocity + Vec2{g.x, g.y} * (b.gravity_scale * dt);
        o->set_position(o->position() + b.start_velocity * dt);
    }
}

void Projectiles::drop(const GameObject& o) {
    if (Record* p = record_of(o)) {
        // Must come before the id and index entry are reset: the end events carry p->object, and
        // end_touches_with() needs a nonzero record_at_ for each projectile still listed in
        // touched_by_.
        end_touches(*p);
        p->object = {};
        record_at_[o.id().index] = 0;
        dropped_ = true;
    }
}

void Projectiles::end_touches_of(const GameObject& o) {
    if (Record* p = record_of(o)) end_touches(*p);
    if (o.native_body()) end_touches_with(o.id());
}

void Projectiles::remove_collider(const GameObject& o, std::uint16_t slot) {
    if (Record* p = record_of(o)) {
        // The touches end here at once, not at the next sense(); the collider's shape then goes so
        // that it is not sensed again.
        end_touches(*p, slot);
        std::erase_if(p->shapes, [&](const Shape& s) { return s.slot == slot; });
    }
}

void Projectiles::end_touches(Record& p, int slot) {
    auto& events = physics_.events();
    std::erase_if(p.touching, [&](const Touch& t) {
        // Slot 0 is a real collider, so only a negative slot selects them all.
        if (slot >= 0 && t.slot != slot) return false;
        events.push_back({t.other, p.object, t.other_slot, t.slot, false});
        unindex_touch(p, t);
        return true;
    });
}

// The touches end in the order a walk over every projectile would end them: projectiles in
// creation order, each one's touches in the order it found them.
void Projectiles::end_touches_with(ObjectId other, int other_slot) {
    if (other.index >= touched_by_.size() || touched_by_[other.index].empty()) return;
    auto& by = touched_by_[other.index];
    hit_records_.clear();
    // Takes the matching entries out of the index while noting their records' places, so the loop
    // below edits only touching and does not call unindex_touch().
    std::erase_if(by, [&](const TouchedBy& t) {
        if (other_slot >= 0 && t.other_slot != other_slot) return false;
        hit_records_.push_back(record_at_[t.projectile.index] - 1);
        return true;
    });
    // Sorting by place restores creation order, and unique() then drops repeats from a projectile
    // that touched with several colliders: 5, 2, 5 becomes 2, 5.
    std::sort(hit_records_.begin(), hit_records_.end());
    hit_records_.erase(std::unique(hit_records_.begin(), hit_records_.end()), hit_records_.end());
    auto& events = physics_.events();
    for (std::uint32_t i : hit_records_) {
        Record& p = records_[i];
        std::erase_if(p.touching, [&](const Touch& t) {
            if (t.other != other || (other_slot >= 0 && t.other_slot != other_slot)) return false;
            events.push_back({t.other, p.object, t.other_slot, t.slot, false});
            return true;
        });
    }
}

// Slides the live records down over the dropped ones, keeping their order, and rewrites their
// index entries. With a dropped record between A and C, C moves from place 1 to 0 and its entry
// from 2 to 1.
void Projectiles::compact() {
    if (!dropped_) return;
    dropped_ = false;
    std::size_t keep = 0;
    for (Record& p : records_) {
        if (p.object.index == ObjectId::kNone) {
            spare_.push_back(std::move(p));
            continue;
        }
        // The address test avoids moving a record onto itself, which could lose its vectors'
        // contents.
        if (&records_[keep] != &p) records_[keep] = std::move(p);
        record_at_[records_[keep].object.index] = static_cast<std::uint32_t>(keep + 1);
        ++keep;
    }
    records_.resize(keep);
}

// Queues no end events, and leaves spare_ alone so its storage can still be reused.
void Projectiles::clear() {
    records_.clear();
    record_at_.clear();
    touched_by_.clear();
    dropped_ = false;
}

}  // namespace engine
