#pragma once
// A scene: its objects, their components and routines, its physics world and its UI.
// Objects are owned here; game code holds Ref handles. Each concern keeps its own state in
// its own part (scene_objects, scene_lifecycle, scene_physics, scene_projectiles,
// scene_routines, scene_ui); this class is what game code talks to.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/describe.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/prefab.hpp"
#include "engine/scene_lifecycle.hpp"
#include "engine/scene_objects.hpp"
#include "engine/scene_routines.hpp"
#include "engine/scene_ui.hpp"
#include "engine/ui.hpp"

namespace engine {

class Engine;
class PhysicsBridge;
class Projectiles;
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
    void destroy(GameObject& object) { lifecycle_.destroy(object); }
    void remove_component(Component& c) { lifecycle_.remove_component(c); }

    GameObject* get(ObjectId id) const { return objects_.get(id); }
    // First live object with that name.
    GameObject* find(std::string_view name) const { return objects_.find(name); }
    template <class T>
    T* find_first() const;
    // Live components of the named class, in creation order.
    std::vector<Component*> components_of(std::string_view type_name) const {
        return objects_.components_of(type_name);
    }
    std::size_t count_tag(std::string_view tag) const { return objects_.count_tag(tag); }
    const std::vector<Component*>& all_components() const { return objects_.components(); }
    template <class F>
    void for_each_object(F&& f) const {
        objects_.for_each(std::forward<F>(f));
    }

    // The frame, step by step (the engine calls these in order).
    void flush_starts() { lifecycle_.flush_starts(); }
    void dispatch_contacts();
    void run_updates() { lifecycle_.run_updates(); }
    void run_routines();
    void end_frame() { lifecycle_.end_frame(); }
    // One fixed step: projectiles sense where everything stands, as Box2D's contacts do at
    // the start of its step; then Box2D steps and the projectiles fly.
    void step_physics(float dt);

    RoutineId start_routine(Component& owner, Routine routine) {
        return routines_.start(owner, std::move(routine));
    }
    void stop_routine(RoutineId id) { routines_.stop(id); }
    double clock() const;

    // UI: rects in canvas coordinates, and the widget hit test.
    Rect rect_of(const GameObject& object) const { return ui_.rect_of(object); }
    Rect hit_rect_of(const GameObject& object) const { return ui_.hit_rect_of(object); }
    bool pointer_over_widget(Vec2 screen) const { return ui_.pointer_over_widget(screen); }
    const Button* button_at(Vec2 screen) const { return ui_.button_at(screen); }
    // Active widgets in the order they are drawn; later ones are on top.
    std::vector<const GameObject*> ui_draw_order() const { return ui_.ui_draw_order(); }
    // The button that answers the back key now, or null (see Button::back).
    const Button* back_button() const { return ui_.back_button(); }
    // Runs the press, drag and release of the primary pointer through buttons and scroll views.
    void handle_pointer();
    // Main camera mapping between canvas points and world points.
    Camera* main_camera() const { return ui_.main_camera(); }
    Vec2 screen_to_world(Vec2 screen) const { return ui_.screen_to_world(screen); }
    Vec2 world_to_screen(Vec2 world) const { return ui_.world_to_screen(world); }

    // Internal: the body of an object moved by game code follows it.
    void body_moved(GameObject& object);
    void scale_changed(GameObject& object);
    void active_changed(GameObject& object);

private:
    std::vector<ObjectId> copy_nodes(const Prefab& p, const std::vector<std::uint32_t>& roots,
                                     GameObject* parent, const Vec2* root_pos,
                                     const Quat* root_rot);
    void attach_physics(GameObject& object);

    Engine& engine_;
    const Registry& registry_;
    ObjectTable objects_;
    // Held apart so that Box2D stays out of this header.
    std::unique_ptr<PhysicsBridge> physics_;
    std::unique_ptr<Projectiles> projectiles_;
    Routines routines_{*this, objects_};
    Lifecycle lifecycle_{objects_, *physics_, *projectiles_, routines_};
    SceneUi ui_{objects_};
};

template <class T>
T* Scene::find_first() const {
    for (Component* c : objects_.components())
        if (c && !c->dead() && !c->object().destroyed())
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
