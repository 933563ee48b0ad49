#include "engine/scene_projectiles.hpp"

#include <algorithm>

#include "engine/scene_objects.hpp"
#include "engine/scene_physics.hpp"

namespace engine {

Projectiles::Projectiles(const ObjectTable& objects, PhysicsBridge& physics)
    : objects_(objects), physics_(physics) {}

void Projectiles::add(GameObject& o) {
    Record p;
    if (!spare_.empty()) {
        p = std::move(spare_.back());
        spare_.pop_back();
    }
    p.object = o.id_;
    // Room for what a bullet touches at once, taken now rather than on its first hit.
    p.touching.clear();
    p.touching.reserve(4);
    shape(p, o);
    records_.push_back(std::move(p));
}

Projectiles::Record* Projectiles::record_of(const GameObject& o) {
    if (!o.body_ || o.body_->body_type != BodyType::projectile) return nullptr;
    for (Record& p : records_)
        if (p.object == o.id_) return &p;
    return nullptr;
}

void Projectiles::reshape(const GameObject& o) {
    if (Record* p = record_of(o)) shape(*p, o);
}

void Projectiles::shape(Record& p, const GameObject& o) {
    p.shapes.clear();
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components_) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->removed_) continue;
        Shape& s = p.shapes.emplace_back();
        s.slot = c->slot_;
        s.is_circle = c->shape == ShapeKind::circle;
        shape_for(*c, scale, s.circle, s.box);
        s.filter.categoryBits = static_cast<std::uint16_t>(c->category);
        s.filter.maskBits = static_cast<std::uint16_t>(c->mask);
    }
}

void Projectiles::sense() {
    if (records_.empty()) return;
    PhysicsWorld& world = physics_.world();
    world.begin_sensing();
    for (Record& p : records_)
        for (Shape& s : p.shapes)
            s.list = world.sensing_list(s.filter);
    world.fill_sensing_lists();
    auto& events = world.events();
    for (Record& p : records_) {
        GameObject* o = objects_.get(p.object);
        if (!o || !o->active_in_hierarchy()) continue;
        Vec2 at = o->position();
        b2Transform xf(b2Vec2(at.x, at.y), b2Rot(0));
        sensed_.clear();
        for (const Shape& s : p.shapes) {
            candidates_.clear();
            world.overlapping(s.shape(), xf, s.list, candidates_);
            for (b2Fixture* f : candidates_)
                if (auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer))
                    sensed_.push_back({s.slot, c->object().id_, c->slot_});
        }
        for (const Touch& t : p.touching)
            if (std::find(sensed_.begin(), sensed_.end(), t) == sensed_.end())
                events.push_back({t.other, p.object, t.other_slot, t.slot, false});
        for (const Touch& t : sensed_)
            if (std::find(p.touching.begin(), p.touching.end(), t) == p.touching.end())
                events.push_back({t.other, p.object, t.other_slot, t.slot, true});
        // Copied, not swapped: each list keeps its own room, so a step allocates nothing.
        p.touching.assign(sensed_.begin(), sensed_.end());
    }
}

void Projectiles::fly(float dt) {
    const b2Vec2 g = physics_.world().world().GetGravity();
    for (Record& p : records_) {
        GameObject* o = objects_.get(p.object);
        if (!o || !o->body_ || !o->active_in_hierarchy()) continue;
        Body& b = *o->body_;
        b.start_velocity = b.start_velocity + Vec2{g.x, g.y} * (b.gravity_scale * dt);
        o->set_position(o->position() + b.start_velocity * dt);
    }
}

void Projectiles::drop(const GameObject& o) {
    if (Record* p = record_of(o)) {
        end_touches(*p);
        p->object = {};
    }
}

void Projectiles::end_touches_of(const GameObject& o) {
    if (Record* p = record_of(o)) end_touches(*p);
    if (o.native_body_) end_touches_with(o.id_);
}

void Projectiles::remove_collider(const GameObject& o, std::uint16_t slot) {
    if (Record* p = record_of(o)) {
        end_touches(*p, slot);
        std::erase_if(p->shapes, [&](const Shape& s) { return s.slot == slot; });
    }
}

void Projectiles::end_touches(Record& p, int slot) {
    auto& events = physics_.events();
    std::erase_if(p.touching, [&](const Touch& t) {
        if (slot >= 0 && t.slot != slot) return false;
        events.push_back({t.other, p.object, t.other_slot, t.slot, false});
        return true;
    });
}

void Projectiles::end_touches_with(ObjectId other, int other_slot) {
    auto& events = physics_.events();
    for (Record& p : records_)
        std::erase_if(p.touching, [&](const Touch& t) {
            if (t.other != other || (other_slot >= 0 && t.other_slot != other_slot)) return false;
            events.push_back({t.other, p.object, t.other_slot, t.slot, false});
            return true;
        });
}

void Projectiles::compact() {
    std::size_t keep = 0;
    for (Record& p : records_) {
        if (p.object.index == ObjectId::kNone)
            spare_.push_back(std::move(p));
        else if (&records_[keep++] != &p)
            records_[keep - 1] = std::move(p);
    }
    records_.resize(keep);
}

void Projectiles::clear() {
    records_.clear();
}

}  // namespace engine
