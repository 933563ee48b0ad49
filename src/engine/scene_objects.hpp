#pragma once
// The scene's object table: slots addressed by handles, the roots in creation order, and
// every component in creation order.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class Registry;
struct PrefabNode;

class ObjectTable {
public:
    GameObject* get(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return (s.object && s.serial == id.serial) ? s.object.get() : nullptr;
    }
    GameObject* find(std::string_view name) const;  // first live object, depth first
    std::vector<Component*> components_of(std::string_view type_name) const;
    // Live objects with that tag (marked ones no longer count).
    std::size_t count_tag(std::string_view tag) const;
    // Creation order; dead entries stay until compact_components.
    const std::vector<Component*>& components() const { return all_; }
    const std::vector<ObjectId>& roots() const { return roots_; }
    template <class F>
    void for_each(F&& f) const {
        for (auto& slot : slots_)
            if (slot.object && !slot.object->destroyed_) f(*slot.object);
    }

    // A new object from a node, under `parent` or as a root, with copies of its components.
    GameObject& create(Scene& scene, const Registry& registry, const PrefabNode& node,
                       GameObject* parent);
    void compact_components();
    // The object is marked for removal: it leaves the tag counts.
    void marked(const GameObject& object);
    // Frees a dead object's slot; its handles resolve to nothing from now on. A released
    // root stays in roots() until forget_released_roots.
    void release(GameObject& object);
    void forget_released_roots();
    void clear();

private:
    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t serial = 0;
    };
    std::vector<Slot> slots_;
    std::vector<ObjectId> roots_;  // creation order
    bool released_root_ = false;
    std::vector<std::uint32_t> free_slots_;
    std::vector<Component*> all_;
    std::vector<std::size_t> tag_counts_;  // by tag id
};

}  // namespace engine
