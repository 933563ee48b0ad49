#pragma once
// Scene objects: name, tag, active flag, a transform, children by index and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/tag.hpp"

class b2Body;

namespace engine {

class Body;

class GameObject {
public:
    std::string name;
    std::string tag;

    ObjectId id() const { return id_; }
    TagId tag_id() const { return tag_id_; }
    Scene& scene() const { return *scene_; }
    bool destroyed() const { return destroyed_; }

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    GameObject* parent() const;
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t i) const;

    // Transform. Positions are world units; rotations are unit quaternions; a child's world
    // rotation is its parent's times its own, and its position is carried by the parent's
    // rotation and scale.
    Vec2 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec2 local_scale() const { return local_scale_; }
    float depth() const { return depth_; }
    void set_local_position(Vec2 p);
    void set_local_rotation(Quat q) { local_rotation_ = q; }
    void set_local_scale(Vec2 s);
    void set_depth(float z) { depth_ = z; }

    Vec2 position() const;
    Quat rotation() const;
    Vec2 world_scale() const;
    void set_position(Vec2 world);
    void set_rotation(Quat world);
    // Turns about the object's own z axis; positive is counter-clockwise on screen.
    void turn(float degrees) { local_rotation_ = local_rotation_ * Quat::turn_degrees(degrees); }

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Body* body() const { return body_; }
    b2Body* native_body() const { return native_body_; }

private:
    // The scene's parts that write an object's links, life and physics-driven transform;
    // everyone else reads them above.
    friend class Scene;
    friend class ObjectTable;
    friend class Lifecycle;
    friend class PhysicsBridge;
    Scene* scene_ = nullptr;
    ObjectId id_;
    TagId tag_id_ = 0;
    ObjectId parent_;
    std::vector<ObjectId> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Body* body_ = nullptr;
    b2Body* native_body_ = nullptr;
    Vec2 local_position_;
    Quat local_rotation_;
    Vec2 local_scale_{1, 1};
    float depth_ = 0;
    bool active_ = true;
    bool active_in_hierarchy_ = true;  // kept up to date by the scene: read every frame
    bool destroyed_ = false;
    bool freeing_ = false;
};

template <class T>
T* Component::get() const {
    return object_->get<T>();
}

}  // namespace engine
