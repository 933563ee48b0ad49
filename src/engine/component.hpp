#pragma once
// The base of every component, the engine's own (sprites, bodies, widgets) and the game's.

#include <cstdint>

#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Input;
class Log;
class Random;
class Scene;
class Store;
struct ComponentType;
struct Time;

class Component {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    /// Wake-up: runs inside instantiate (and scene load) once the whole new object tree, its
    /// bodies and its links exist, before the creator regains control. May read its own object
    /// and other components; should not rely on fields a creator sets afterwards.
    virtual void awake() {}
    /// Creation hook: runs once at the next flush point after the object was created (before
    /// physics, or right after it for objects made during contacts), and only once the object
    /// is active. Sees the public fields its creator wrote. May create and destroy objects.
    virtual void start() {}
    /// Per-frame update: every frame while the object is active and the creation hook has run,
    /// also at time scale 0. May create and destroy objects and move bodies.
    virtual void update() {}
    /// Trigger contacts, dispatched after each physics step (never inside it), to both sides.
    /// `other` is the other side's collider; its object may already be marked for removal.
    virtual void on_trigger_enter(Collider& other) { (void)other; }
    virtual void on_trigger_exit(Collider& other) { (void)other; }
    /// Runs once on every component of a freshly loaded scene, after all wake-ups.
    virtual void on_scene_loaded() {}

    GameObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;
    Store& store() const;
    Random& random() const;
    const Time& time() const;
    Input& input() const;
    const Log& log() const;

    template <class T>
    T* get() const;

    // Removes this component from its object at the end of the frame. The object, its body
    // and its other components stay.
    void remove_self();
    bool removed() const { return removed_; }
    bool started() const { return started_; }
    // Gone from its object: only its memory is left until the frame's clean-up.
    bool dead() const { return dead_; }

    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);

    const ComponentType* type() const { return type_; }
    std::uint16_t slot() const { return slot_; }

protected:
    Component() = default;
    // Copying a component (instantiating a template) copies its fields, never its place.
    Component(const Component&) {}

private:
    // The parts that write a component's place and life; everyone else reads them above.
    friend class ObjectTable;
    friend class Lifecycle;
    friend class Registry;
    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint16_t slot_ = 0;
    bool started_ = false;
    bool removed_ = false;  // marked; leaves at the end of the frame
    bool dead_ = false;     // gone; only its memory is left until the frame's clean-up
};

}  // namespace engine
