/*
 * Turns prefabs into live objects and carries moves, scale changes and activation down the object
 * tree to physics and projectiles. Each creating call goes through copy_nodes, which builds, links
 * and attaches a whole tree before the first awake. Bodies of projectile type go to projectiles_
 * and other objects to physics_, both working on the shared objects_. Stepping and handing out
 * contacts are separate calls, the step first.
 */
#include "engine/scene.hpp"

#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "engine/scene_physics.hpp"
#include "engine/scene_projectiles.hpp"

namespace engine {

// Members initialise in declaration order, whatever this list says, so physics_ must be declared
// before projectiles_, which dereferences it.
Scene::Scene(Engine& engine, const Registry& registry)
    : engine_(engine),
      registry_(registry),
      physics_(std::make_unique<PhysicsBridge>(objects_)),
      projectiles_(std::make_unique<Projectiles>(objects_, *physics_)) {}

Scene::~Scene() {
    routines_.clear();
    // Components go before the physics world: none of them touches it on the way out.
    objects_.clear();
}

double Scene::clock() const {
    return engine_.time().clock;
}

// ---- creation -------------------------------------------------------------------------

std::vector<ObjectId> Scene::copy_nodes(const Prefab& p, const std::vector<std::uint32_t>& roots,
                                        GameObject* parent, const Vec2* root_pos,
                                        const Quat* root_rot) {
    // Indexed by node number; a node not reached from roots keeps an id of kNone.
    std::vector<ObjectId> ids(p.nodes.size());
    std::vector<std::pair<std::uint32_t, GameObject*>> stack;
    // Pushed in reverse so they pop in listed order: children 1, 2 go on as 2, 1, and 1's whole
    // subtree is made before 2. A parent is thus made before its children.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, parent});
    std::vector<GameObject*> made;
    made.reserve(p.nodes.size());
    while (!stack.empty()) {
        auto [n, under] = stack.back();
        stack.pop_back();
        GameObject& o = objects_.create(*this, registry_, p.nodes[n], under);
        lifecycle_.queue_starts(o);
        ids[n] = o.id_;
        made.push_back(&o);
        const auto& kids = p.nodes[n].children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, &o});
    }
    // Only the first root is placed, so a caller passing a position must give at least one root.
    if (root_pos) made.front()->local_position_ = *root_pos;
    if (root_rot) made.front()->local_rotation_ = *root_rot;

    // Waits until ids is complete, since a field on node 1 may refer to node 3.
    Remap remap{this, &ids};
    for (GameObject* o : made)
        for (auto& c : o->components_)
            if (c->type()->description->needs_remap)
                for (auto& f : c->type()->description->fields)
                    f.codec->remap(f.address(self_of(*c)), remap);
    for (GameObject* o : made)
        attach_physics(*o);
    // A separate pass, so an awake that reaches another new object finds it already remapped and
    // attached. The index loop rereads the size because awake may add components.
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
    const auto& all = objects_.components();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] && !all[i]->dead()) all[i]->on_scene_loaded();
}

void Scene::clear() {
    routines_.clear();
    lifecycle_.clear();
    projectiles_->clear();
    objects_.clear();
    physics_->clear();
    ui_.clear();
}

void Scene::handle_pointer() {
    ui_.handle_pointer(engine_.input().pointer());
}

void Scene::attach_physics(GameObject& o) {
    // An object with no body goes to physics_ as well.
    if (o.body_ && o.body_->body_type == BodyType::projectile)
        projectiles_->add(o);
    else
        physics_->attach(o);
}

// ---- moves and changes by game code ---------------------------------------------------

void Scene::step_physics(float dt) {
    projectiles_->sense();
    physics_->step(dt);
    projectiles_->fly(dt);
}

void Scene::dispatch_contacts() {
    physics_->dispatch_contacts();
}

void Scene::run_routines() {
    routines_.run(clock());
}

void Scene::body_moved(GameObject& o) {
    physics_->moved(o);
    // Children move with their parent though their local positions are unchanged; ids that no
    // longer resolve are skipped.
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id)) body_moved(*c);
}

void Scene::scale_changed(GameObject& o) {
    if (o.native_body_)
        physics_->rescaled(o);
    else
        projectiles_->reshape(o);
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id)) scale_changed(*c);
}

void Scene::active_changed(GameObject& o) {
    const GameObject* parent = o.parent();
    // Reads the parent's result, so a parent must be updated before its children, as the recursion
    // below does.
    o.active_in_hierarchy_ = o.active_ && (!parent || parent->active_in_hierarchy_);
    bool active = o.active_in_hierarchy_;
    physics_->set_enabled(o, active);
    if (!active) projectiles_->end_touches_of(o);
    if (active) {
        lifecycle_.queue_starts(o);
        for (auto& c : o.components_)
            if (auto* fx = dynamic_cast<ParticleEffect*>(c.get());
                fx && !c->dead() && fx->started())
                fx->play();
    }
    // A child whose own flag is off stays inactive whatever its parent does, so its subtree needs
    // no visit.
    for (ObjectId id : o.children_)
        if (GameObject* c = get(id); c && c->active_) active_changed(*c);
}

}  // namespace engine
