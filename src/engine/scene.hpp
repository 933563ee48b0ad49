#pragma once
// A scene: its objects, their components and routines, its physics world and its UI.
// Objects are owned here; game code holds Ref handles.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/describe.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/prefab.hpp"
#include "engine/ui.hpp"

namespace engine {

class Engine;
class Registry;

class Scene {
public:
    Scene(Engine& engine, const Registry& registry);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }

    // Creates a copy of a template. Its wake-ups run before this returns; its creation hooks
    // run at the next flush point, so the caller sets public fields first.
    GameObject& instantiate(const Template& t, Vec2 position, Quat rotation = {});
    GameObject& instantiate_child(const Template& t, GameObject& parent);
    // Places a whole scene file's objects (scene load).
    void instantiate_scene(const Prefab& scene);
    // Removes every object and routine (a scene load).
    void clear();

    // Marks for removal at the end of the frame, with all children and routines.
    void destroy(GameObject& object);
    void remove_component(Component& c);

    GameObject* get(ObjectId id) const;
    GameObject* find(std::string_view name) const;  // first live object with that name
    template <class T>
    T* find_first() const;
    // Live components of the named class, in creation order.
    std::vector<Component*> components_of(std::string_view type_name) const;
    std::size_t count_tag(std::string_view tag) const;
    const std::vector<Component*>& all_components() const { return all_; }
    template <class F>
    void for_each_object(F&& f) const {
        for (auto& slot : slots_)
            if (slot.object && !slot.object->destroyed_) f(*slot.object);
    }

    // The frame, step by step (the engine calls these in order).
    void flush_starts();
    void dispatch_contacts();
    void run_updates();
    void run_routines();
    void end_frame();
    PhysicsWorld& physics() { return *physics_; }
    // One fixed step: projectiles sense where everything stands, as Box2D's contacts do at
    // the start of its step; then Box2D steps and the projectiles fly.
    void step_physics(float dt);

    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    double clock() const;

    // UI: rects in canvas coordinates, and the widget hit test.
    Rect rect_of(const GameObject& object) const;
    bool pointer_over_widget(Vec2 screen) const;
    // Active widgets in the order they are drawn; later ones are on top.
    std::vector<const GameObject*> ui_draw_order() const;
    // Runs the press, drag and release of the primary pointer through buttons and scroll views.
    void handle_pointer();
    // Main camera mapping between canvas points and world points.
    Camera* main_camera() const;
    Vec2 screen_to_world(Vec2 screen) const;
    Vec2 world_to_screen(Vec2 world) const;

    // Internal: the body of an object moved by game code follows it.
    void body_moved(GameObject& object);
    void scale_changed(GameObject& object);
    void active_changed(GameObject& object);

private:
    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t serial = 0;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint16_t owner_slot;
        std::uint64_t id;
    };

    GameObject& create_object(const PrefabNode& node, GameObject* parent);
    std::vector<ObjectId> copy_nodes(const Prefab& p, const std::vector<std::uint32_t>& roots,
                                     GameObject* parent, const Vec2* root_pos,
                                     const Quat* root_rot);
    // A projectile collider's shape, placed at the object's position each step.
    struct ProjectileShape {
        std::uint16_t slot;
        bool is_circle;
        b2CircleShape circle;
        b2PolygonShape box;
        b2Filter filter;
        std::size_t list = 0;  // this step's sensing list for the filter
        const b2Shape& shape() const {
            return is_circle ? static_cast<const b2Shape&>(circle) : box;
        }
    };
    // A projectile collider (slot) overlapping another object's collider.
    struct Touch {
        std::uint16_t slot;
        ObjectId other;
        std::uint16_t other_slot;
        bool operator==(const Touch&) const = default;
    };
    struct Projectile {
        ObjectId object;  // none once dropped; compacted at the end of the frame
        std::vector<ProjectileShape> shapes;
        std::vector<Touch> touching;  // as of the last step
    };

    void attach_physics(GameObject& object);
    void build_fixtures(GameObject& object);
    void sync_bodies_after_step();
    void add_projectile(GameObject& object);
    Projectile* projectile_of(const GameObject& object);
    void shape_projectile(Projectile& p, const GameObject& object);
    void sense_projectiles();
    void fly_projectiles(float dt);
    // Queue the end of the overlaps of a projectile (one collider slot, or all), or of every
    // projectile with an object (one collider slot, or all).
    void end_touches(Projectile& p, int slot = -1);
    void end_touches_with(ObjectId other, int other_slot = -1);
    bool owner_alive(ObjectId object, std::uint16_t slot) const;
    void deliver(ObjectId self, ObjectId other, std::uint16_t other_slot, bool begin);
    const Button* button_at(Vec2 screen) const;
    ScrollView* scroll_at(Vec2 screen) const;
    void collect_widgets(const GameObject& o, std::vector<const GameObject*>& out) const;
    bool visible_at(const GameObject& o, Vec2 screen) const;

    Engine& engine_;
    const Registry& registry_;
    struct PendingStart {
        ObjectId object;
        std::uint16_t slot;
    };

    std::vector<Slot> slots_;
    std::vector<ObjectId> roots_;  // creation order
    std::vector<std::uint32_t> free_slots_;
    std::vector<Component*> all_;  // creation order; nulls are compacted at end of frame
    std::vector<PendingStart> pending_start_;
    std::vector<ObjectId> to_destroy_;
    std::vector<PendingStart> to_remove_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    std::vector<GameObject*> destroy_walk_, free_walk_, doomed_;
    std::vector<ObjectId> bodies_;
    std::vector<Projectile> projectiles_;        // creation order
    std::vector<Projectile> spare_projectiles_;  // dropped records, reused with their storage
    std::vector<Touch> sensed_;
    std::vector<b2Fixture*> candidates_;
    std::vector<RoutineEntry> routines_;
    std::uint64_t next_routine_id_ = 1;
    std::unique_ptr<PhysicsWorld> physics_;
    bool compact_needed_ = false;

    // Pointer interaction.
    ObjectId pressed_button_;
    std::uint16_t pressed_button_slot_ = 0;
    ObjectId dragging_scroll_;
    mutable Ref<Camera> camera_;
    Vec2 drag_last_;
    float drag_distance_ = 0;
};

template <class T>
T* Scene::find_first() const {
    for (Component* c : all_)
        if (c && !c->dead_ && !c->object().destroyed())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
Ref<T> Ref<T>::to(T* target) {
    Ref r;
    if (!target) return r;
    if constexpr (std::is_same_v<T, GameObject>) {
        r.scene_ = &target->scene();
        r.id_ = target->id();
    } else {
        r.scene_ = &target->object().scene();
        r.id_ = target->object().id();
        r.slot_ = target->slot();
    }
    return r;
}

template <class T>
T* Ref<T>::get() const {
    if (!scene_ || in_template_) return nullptr;
    GameObject* o = scene_->get(id_);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return o;
    } else {
        auto& comps = o->components();
        if (slot_ >= comps.size() || !comps[slot_]) return nullptr;
        return static_cast<T*>(comps[slot_].get());
    }
}

// The accessor behind a class's static property: the cached instance, or the first one in
// the current scene when the cache is empty or its object is gone.
template <class T>
class CachedInstance {
public:
    T* get(const Scene& scene) {
        // A cache from another scene object (another game in the same process) is never
        // followed: that scene may be gone.
        if (cache_.scene() == &scene)
            if (T* t = cache_.get()) return t;
        cache_ = Ref<T>::to(scene.find_first<T>());
        return cache_.get();
    }

private:
    Ref<T> cache_;
};

}  // namespace engine
