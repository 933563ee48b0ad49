#include "engine/scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/registry.hpp"

namespace engine {

namespace {
// Serial numbers are never reused, across scenes too, so a handle from an earlier scene or
// to a destroyed object can never resolve to a newer one.
std::uint32_t g_next_serial = 1;
// A wait is over once the clock reaches it; the margin absorbs the rounding of summed frame
// times (six frames of 1/60 s make 0.1 s).
constexpr double kWaitMargin = 1e-7;
}  // namespace

Scene::Scene(Engine& engine, const Registry& registry)
    : engine_(engine), registry_(registry), physics_(std::make_unique<PhysicsWorld>()) {}

Scene::~Scene() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    // Components go before the physics world: none of them touches it on the way out.
    slots_.clear();
}

double Scene::clock() const {
    return engine_.time().clock;
}

GameObject* Scene::get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return (s.object && s.serial == id.serial) ? s.object.get() : nullptr;
}

GameObject* Scene::find(std::string_view name) const {
    for (ObjectId id : roots_) {
        std::vector<GameObject*> stack{get(id)};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o || o->destroyed_) continue;
            if (o->name == name) return o;
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                stack.push_back(get(*it));
        }
    }
    return nullptr;
}

std::vector<Component*> Scene::components_of(std::string_view type_name) const {
    std::vector<Component*> out;
    for (Component* c : all_)
        if (c && !c->dead_ && !c->object().destroyed_ && c->type() && c->type()->name == type_name)
            out.push_back(c);
    return out;
}

std::size_t Scene::count_tag(std::string_view tag) const {
    std::size_t n = 0;
    for_each_object([&](const GameObject& o) { n += o.tag == tag; });
    return n;
}

// ---- creation -------------------------------------------------------------------------

GameObject& Scene::create_object(const PrefabNode& node, GameObject* parent) {
    std::uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.serial = g_next_serial++;
    slot.object = std::make_unique<GameObject>();
    GameObject& o = *slot.object;
    o.scene_ = this;
    o.id_ = {index, slot.serial};
    o.name = node.name;
    o.tag = node.tag;
    o.active_ = node.active;
    o.active_in_hierarchy_ = node.active && (!parent || parent->active_in_hierarchy_);
    o.local_position_ = node.position;
    o.local_rotation_ = node.rotation;
    o.local_scale_ = node.scale;
    o.depth_ = node.depth;
    if (parent) {
        o.parent_ = parent->id_;
        parent->children_.push_back(o.id_);
    } else {
        roots_.push_back(o.id_);
    }
    o.components_.reserve(node.components.size());
    for (auto& proto : node.components) {
        auto c = registry_.copy(*proto);
        c->object_ = &o;
        c->slot_ = static_cast<std::uint16_t>(o.components_.size());
        if (auto* b = dynamic_cast<Body*>(c.get())) o.body_ = b;
        all_.push_back(c.get());
        pending_start_.push_back({o.id_, c->slot_});
        o.components_.push_back(std::move(c));
    }
    return o;
}

std::vector<ObjectId> Scene::copy_nodes(const Prefab& p, const std::vector<std::uint32_t>& roots,
                                        GameObject* parent, const Vec2* root_pos,
                                        const Quat* root_rot) {
    std::vector<ObjectId> ids(p.nodes.size());
    std::vector<std::pair<std::uint32_t, GameObject*>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, parent});
    std::vector<GameObject*> made;
    made.reserve(p.nodes.size());
    while (!stack.empty()) {
        auto [n, under] = stack.back();
        stack.pop_back();
        GameObject& o = create_object(p.nodes[n], under);
        ids[n] = o.id_;
        made.push_back(&o);
        const auto& kids = p.nodes[n].children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, &o});
    }
    if (root_pos) made.front()->local_position_ = *root_pos;
    if (root_rot) made.front()->local_rotation_ = *root_rot;

    Remap remap{this, &ids};
    for (GameObject* o : made)
        for (auto& c : o->components_)
            if (c->type()->description->needs_remap)
                for (auto& f : c->type()->description->fields)
                    f.codec->remap(f.address(self_of(*c)), remap);
    for (GameObject* o : made)
        attach_physics(*o);
    for (GameObject* o : made)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            o->components_[i]->awake();
    return ids;
}

GameObject& Scene::instantiate(const Template& t, Vec2 position, Quat rotation) {
    auto ids = copy_nodes(*t.prefab, {0}, nullptr, &position, &rotation);
    GameObject& root = *get(ids[0]);
    body_moved(root);
    return root;
}

GameObject& Scene::instantiate_child(const Template& t, GameObject& parent) {
    auto ids = copy_nodes(*t.prefab, {0}, &parent, nullptr, nullptr);
    GameObject& root = *get(ids[0]);
    body_moved(root);
    return root;
}

void Scene::instantiate_scene(const Prefab& scene) {
    copy_nodes(scene, scene.roots, nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < all_.size(); ++i)
        if (all_[i] && !all_[i]->dead_) all_[i]->on_scene_loaded();
}

void Scene::clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    all_.clear();
    pending_start_.clear();
    to_destroy_.clear();
    to_remove_.clear();
    bodies_.clear();
    projectiles_.clear();
    roots_.clear();
    free_slots_.clear();
    graveyard_.clear();
    slots_.clear();
    physics_ = std::make_unique<PhysicsWorld>();
    pressed_button_ = {};
    dragging_scroll_ = {};
}

// ---- physics --------------------------------------------------------------------------

namespace {
// Scales multiply down a hierarchy and game code sets them and positions at run time, so
// what reaches Box2D is held within its limits however they combine.
float bounded(float v, float lo, float hi, float if_not_finite) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : if_not_finite;
}

// A point for Box2D: an object somewhere no number can say (a NaN from game arithmetic)
// leaves its body where it was.
b2Vec2 box2d_point(Vec2 p, b2Vec2 was) {
    const float m = kMaxCoordinate * 10;
    return {bounded(p.x, -m, m, was.x), bounded(p.y, -m, m, was.y)};
}

void shape_for(const Collider& c, Vec2 scale, b2CircleShape& circle, b2PolygonShape& box) {
    const float m = kMaxWorldExtent;
    Vec2 off{bounded(c.offset.x * scale.x, -m, m, 0), bounded(c.offset.y * scale.y, -m, m, 0)};
    if (c.shape == ShapeKind::circle) {
        circle.m_radius =
            bounded(c.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0, m, 0);
        circle.m_p.Set(off.x, off.y);
    } else {
        box.SetAsBox(bounded(std::fabs(c.size.x * scale.x) / 2, 0.001f, m, 0.001f),
                     bounded(std::fabs(c.size.y * scale.y) / 2, 0.001f, m, 0.001f),
                     b2Vec2(off.x, off.y), 0);
    }
}
}  // namespace

void Scene::attach_physics(GameObject& o) {
    if (o.body_ && o.body_->body_type == BodyType::projectile) {
        add_projectile(o);
        return;
    }
    bool has_collider = false;
    for (auto& c : o.components_)
        has_collider = has_collider || dynamic_cast<Collider*>(c.get());
    if (!has_collider && !o.body_) return;
    b2BodyDef def;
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
    o.native_body_ = physics_->world().CreateBody(&def);
    build_fixtures(o);
    if (type != BodyType::fixed) bodies_.push_back(o.id_);
}

void Scene::build_fixtures(GameObject& o) {
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components_) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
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
        fd.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
        c->fixture_ = o.native_body_->CreateFixture(&fd);
    }
}

void Scene::add_projectile(GameObject& o) {
    Projectile p;
    if (!spare_projectiles_.empty()) {
        p = std::move(spare_projectiles_.back());
        spare_projectiles_.pop_back();
    }
    p.object = o.id_;
    // Room for what a bullet touches at once, taken now rather than on its first hit.
    p.touching.clear();
    p.touching.reserve(4);
    shape_projectile(p, o);
    projectiles_.push_back(std::move(p));
}

Scene::Projectile* Scene::projectile_of(const GameObject& o) {
    if (!o.body_ || o.body_->body_type != BodyType::projectile) return nullptr;
    for (Projectile& p : projectiles_)
        if (p.object == o.id_) return &p;
    return nullptr;
}

void Scene::shape_projectile(Projectile& p, const GameObject& o) {
    p.shapes.clear();
    Vec2 scale = o.world_scale();
    for (auto& comp : o.components_) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->removed_) continue;
        ProjectileShape& s = p.shapes.emplace_back();
        s.slot = c->slot_;
        s.is_circle = c->shape == ShapeKind::circle;
        shape_for(*c, scale, s.circle, s.box);
        s.filter.categoryBits = static_cast<std::uint16_t>(c->category);
        s.filter.maskBits = static_cast<std::uint16_t>(c->mask);
    }
}

// Box2D tests its contacts at the start of its step too, so a projectile's contacts come at
// the same step as a Box2D body's would.
void Scene::sense_projectiles() {
    if (projectiles_.empty()) return;
    physics_->begin_sensing();
    for (Projectile& p : projectiles_)
        for (ProjectileShape& s : p.shapes)
            s.list = physics_->sensing_list(s.filter);
    physics_->fill_sensing_lists();
    auto& events = physics_->events();
    for (Projectile& p : projectiles_) {
        GameObject* o = get(p.object);
        if (!o || !o->active_in_hierarchy()) continue;
        Vec2 at = o->position();
        b2Transform xf(b2Vec2(at.x, at.y), b2Rot(0));
        sensed_.clear();
        for (const ProjectileShape& s : p.shapes) {
            candidates_.clear();
            physics_->overlapping(s.shape(), xf, s.list, candidates_);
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

void Scene::fly_projectiles(float dt) {
    const b2Vec2 g = physics_->world().GetGravity();
    for (Projectile& p : projectiles_) {
        GameObject* o = get(p.object);
        if (!o || !o->body_ || !o->active_in_hierarchy()) continue;
        Body& b = *o->body_;
        b.start_velocity = b.start_velocity + Vec2{g.x, g.y} * (b.gravity_scale * dt);
        o->set_position(o->position() + b.start_velocity * dt);
    }
}

void Scene::end_touches(Projectile& p, int slot) {
    auto& events = physics_->events();
    std::erase_if(p.touching, [&](const Touch& t) {
        if (slot >= 0 && t.slot != slot) return false;
        events.push_back({t.other, p.object, t.other_slot, t.slot, false});
        return true;
    });
}

void Scene::end_touches_with(ObjectId other, int other_slot) {
    auto& events = physics_->events();
    for (Projectile& p : projectiles_)
        std::erase_if(p.touching, [&](const Touch& t) {
            if (t.other != other || (other_slot >= 0 && t.other_slot != other_slot)) return false;
            events.push_back({t.other, p.object, t.other_slot, t.slot, false});
            return true;
        });
}

void Scene::step_physics(float dt) {
    sense_projectiles();
    physics_->step(dt);
    sync_bodies_after_step();
    fly_projectiles(dt);
}

void Scene::body_moved(GameObject& o) {
    if (o.native_body_)
        o.native_body_->SetTransform(box2d_point(o.position(), o.native_body_->GetPosition()), 0);
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id)) body_moved(*c);
}

// Shapes are resized in place: rebuilding fixtures would end and begin every contact anew,
// and a ball resting on the floor would bounce again.
void Scene::scale_changed(GameObject& o) {
    if (o.native_body_) {
        Vec2 scale = o.world_scale();
        for (auto& comp : o.components_) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->fixture_) continue;
            b2CircleShape circle;
            b2PolygonShape box;
            shape_for(*c, scale, circle, box);
            if (c->shape == ShapeKind::circle)
                *static_cast<b2CircleShape*>(c->fixture_->GetShape()) = circle;
            else
                *static_cast<b2PolygonShape*>(c->fixture_->GetShape()) = box;
        }
        o.native_body_->ResetMassData();
    } else if (Projectile* p = projectile_of(o)) {
        shape_projectile(*p, o);
    }
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id)) scale_changed(*c);
}

void Scene::active_changed(GameObject& o) {
    const GameObject* parent = o.parent();
    o.active_in_hierarchy_ = o.active_ && (!parent || parent->active_in_hierarchy_);
    bool active = o.active_in_hierarchy_;
    if (o.native_body_ && o.native_body_->IsEnabled() != active) o.native_body_->SetEnabled(active);
    if (!active) {
        if (Projectile* p = projectile_of(o)) end_touches(*p);
        if (o.native_body_) end_touches_with(o.id_);
    }
    if (active)
        for (auto& c : o.components_) {
            if (!c || c->dead_) continue;
            if (!c->started_) pending_start_.push_back({o.id_, c->slot_});
            if (auto* fx = dynamic_cast<ParticleEffect*>(c.get()); fx && fx->started()) fx->play();
        }
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id); c && c->active_) active_changed(*c);
}

void Scene::sync_bodies_after_step() {
    std::size_t keep = 0;
    for (ObjectId id : bodies_) {
        GameObject* o = get(id);
        if (!o || !o->native_body_) continue;
        bodies_[keep++] = id;
        const b2Vec2& p = o->native_body_->GetPosition();
        if (const GameObject* parent = o->parent()) {
            Vec2 s = parent->world_scale();
            Vec2 local = parent->rotation().conjugate().rotate(Vec2{p.x, p.y} - parent->position());
            o->local_position_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0};
        } else {
            o->local_position_ = {p.x, p.y};
        }
    }
    bodies_.resize(keep);
}

void Scene::dispatch_contacts() {
    auto& queue = physics_->events();
    // Handlers may cause more events (a body destroyed at once); they join the queue.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        ContactEvent e = queue[i];
        deliver(e.a, e.b, e.slot_b, e.begin);
        deliver(e.b, e.a, e.slot_a, e.begin);
    }
    queue.clear();
}

void Scene::deliver(ObjectId self, ObjectId other, std::uint16_t other_slot, bool begin) {
    GameObject* me = get(self);
    GameObject* them = get(other);
    if (!me || !them || other_slot >= them->components_.size()) return;
    auto* collider = dynamic_cast<Collider*>(them->components_[other_slot].get());
    if (!collider) return;
    for (std::size_t i = 0; i < me->components_.size(); ++i) {
        Component* c = me->components_[i].get();
        if (!c || c->dead_ || !c->started_) continue;
        if (begin)
            c->on_trigger_enter(*collider);
        else
            c->on_trigger_exit(*collider);
    }
}

// ---- frame steps ----------------------------------------------------------------------

// Components of inactive objects leave the queue; activating their object queues them again
// (active_changed), so hidden panels cost nothing frame after frame.
void Scene::flush_starts() {
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        PendingStart p = pending_start_[i];
        GameObject* o = get(p.object);
        if (!o || o->destroyed_) continue;
        Component* c = p.slot < o->components_.size() ? o->components_[p.slot].get() : nullptr;
        if (!c || c->dead_ || c->started_ || !o->active_in_hierarchy()) continue;
        c->started_ = true;
        c->start();
    }
    pending_start_.clear();
}

void Scene::run_updates() {
    for (std::size_t i = 0; i < all_.size(); ++i) {
        Component* c = all_[i];
        if (!c || c->dead_ || !c->started_ || c->removed_) continue;
        if (!c->object_->active_in_hierarchy()) continue;
        c->update();
    }
}

RoutineId Scene::start_routine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    h.promise().scene = this;
    std::uint64_t id = next_routine_id_++;
    routines_.push_back({h, owner.object_->id_, owner.slot_, id});
    std::size_t index = routines_.size() - 1;
    h.resume();
    if (h.done()) {
        h.destroy();
        routines_[index].handle = {};
    }
    return RoutineId{id};
}

void Scene::stop_routine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id.value && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

bool Scene::owner_alive(ObjectId object, std::uint16_t slot) const {
    GameObject* o = get(object);
    if (!o || slot >= o->components_.size()) return false;
    Component* c = o->components_[slot].get();
    return c && !c->dead_;
}

void Scene::run_routines() {
    const double now = clock() + kWaitMargin;
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (!owner_alive(routines_[i].owner, routines_[i].owner_slot)) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (h.promise().wake_at > now) continue;
        h.resume();
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

void Scene::destroy(GameObject& object) {
    if (object.destroyed_) return;
    auto& stack = destroy_walk_;
    stack.assign(1, &object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (ObjectId id : o->children_)
            if (GameObject* c = get(id)) stack.push_back(c);
    }
    to_destroy_.push_back(object.id_);
}

void Scene::remove_component(Component& c) {
    if (c.removed_) return;
    c.removed_ = true;
    to_remove_.push_back({c.object_->id_, c.slot_});
}

void Scene::end_frame() {
    // Bodies go first, so that the end-contacts they cause reach both sides while every
    // object still exists; those handlers may mark more objects, which join this pass.
    // The scratch lists are members so that a frame that frees nothing new allocates nothing.
    auto& doomed = doomed_;
    doomed.clear();
    for (std::size_t i = 0; i < to_destroy_.size(); ++i) {
        GameObject* root = get(to_destroy_[i]);
        if (!root) continue;
        auto& stack = free_walk_;
        stack.assign(1, root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (o->freeing_) continue;
            o->freeing_ = true;
            doomed.push_back(o);
            if (Projectile* p = projectile_of(*o)) {
                end_touches(*p);
                p->object = {};
            }
            if (o->native_body_) {
                physics_->world().DestroyBody(o->native_body_);
                o->native_body_ = nullptr;
                for (auto& c : o->components_)
                    if (auto* col = dynamic_cast<Collider*>(c.get())) col->fixture_ = nullptr;
                end_touches_with(o->id_);
            }
            for (ObjectId id : o->children_)
                if (GameObject* c = get(id)) stack.push_back(c);
        }
        dispatch_contacts();
    }
    to_destroy_.clear();

    for (auto [id, slot] : to_remove_) {
        GameObject* o = get(id);
        if (!o || o->destroyed_ || slot >= o->components_.size()) continue;
        auto& c = o->components_[slot];
        if (!c) continue;
        if (auto* col = dynamic_cast<Collider*>(c.get())) {
            if (col->fixture_) {
                o->native_body_->DestroyFixture(col->fixture_);
                col->fixture_ = nullptr;
                end_touches_with(id, slot);
            } else if (Projectile* p = projectile_of(*o)) {
                end_touches(*p, slot);
                // Named again for the lambda: clang 14 cannot capture a structured binding.
                std::erase_if(p->shapes, [removed = slot](const ProjectileShape& s) {
                    return s.slot == removed;
                });
            }
        }
        // Without its body a projectile stops and senses no more.
        if (o->body_ == c.get()) {
            if (Projectile* p = projectile_of(*o)) {
                end_touches(*p);
                p->object = {};
            }
            o->body_ = nullptr;
        }
        c->dead_ = true;
        graveyard_.push_back(std::move(c));
    }
    to_remove_.clear();
    dispatch_contacts();

    for (GameObject* o : doomed) {
        for (auto& c : o->components_)
            if (c) c->dead_ = true;
        if (GameObject* p = o->parent(); p && !p->destroyed_) std::erase(p->children_, o->id_);
    }
    if (!doomed.empty() || !graveyard_.empty()) {
        std::erase_if(all_, [](Component* c) { return c->dead_; });
        std::erase_if(routines_, [this](RoutineEntry& r) {
            if (r.handle && owner_alive(r.owner, r.owner_slot)) return false;
            if (r.handle) r.handle.destroy();
            return true;
        });
    }
    graveyard_.clear();
    std::size_t keep = 0;
    for (Projectile& p : projectiles_) {
        if (p.object.index == ObjectId::kNone)
            spare_projectiles_.push_back(std::move(p));
        else if (&projectiles_[keep++] != &p)
            projectiles_[keep - 1] = std::move(p);
    }
    projectiles_.resize(keep);
    for (GameObject* o : doomed) {
        if (o->parent_.index == ObjectId::kNone) std::erase(roots_, o->id_);
        std::uint32_t index = o->id_.index;
        slots_[index].object.reset();
        slots_[index].serial = 0;
        free_slots_.push_back(index);
    }
}

}  // namespace engine
