#pragma once
// Handles to scene objects and their components. A handle carries the object's slot and the
// serial number it was created with; once the object is destroyed (or the scene replaced) the
// slot's serial moves on and the handle resolves to nothing.

#include <cstdint>
#include <limits>

namespace engine {

class Scene;
class GameObject;
class Component;

struct ObjectId {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t index = kNone;
    std::uint32_t serial = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Ref<GameObject> names an object; Ref<T> for a component type names that component on its
// object. Inside a template a Ref names a node of the template and is re-aimed at the new
// object when the template is instantiated.
template <class T>
class Ref {
public:
    Ref() = default;
    static Ref to(T* target);

    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    // For the loader and instantiation only.
    static Ref template_node(std::uint32_t node, std::uint16_t slot) {
        Ref r;
        r.id_.index = node;
        r.slot_ = slot;
        r.in_template_ = true;
        return r;
    }
    bool in_template() const { return in_template_; }
    const Scene* scene() const { return scene_; }
    std::uint32_t node() const { return id_.index; }
    std::uint16_t slot() const { return slot_; }
    void aim(Scene* scene, ObjectId id) {
        scene_ = scene;
        id_ = id;
        in_template_ = false;
    }

private:
    Scene* scene_ = nullptr;
    ObjectId id_;
    std::uint16_t slot_ = 0;
    bool in_template_ = false;
};

}  // namespace engine
