/*
 * Stores a scene's objects in reusable slots and builds them from prefab nodes. A handle pairs a
 * slot index with a serial number, and a lookup succeeds only while both match. Beside the slots
 * run three indexes that must stay in step with them: root handles, raw component pointers and
 * live counts per tag. Removal goes through marked, compact_components, release and
 * forget_released_roots, in that order.
 */
#include "engine/scene_objects.hpp"

#include <algorithm>

#include "engine/physics.hpp"
#include "engine/prefab.hpp"
#include "engine/registry.hpp"

namespace engine {

namespace {
// Serial numbers are never reused, across scenes too, so a handle from an earlier scene or
// to a destroyed object can never resolve to a newer one.
std::uint32_t g_next_serial = 1;
}  // namespace

// Children are pushed in reverse so that the first is popped first: for children A and B, B is
// pushed, then A, and A's whole subtree is searched before B. A destroyed object hides its subtree
// too.
GameObject* ObjectTable::find(std::string_view name) const {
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

std::vector<Component*> ObjectTable::components_of(std::string_view type_name) const {
    std::vector<Component*> out;
    for (Component* c : all_)
        if (c && !c->dead() && !c->object().destroyed_ && c->type() && c->type()->name == type_name)
            out.push_back(c);
    return out;
}

std::size_t ObjectTable::count_tag(std::string_view tag) const {
    const TagId id = find_tag(tag);
    // An id beyond the counts belongs to a tag that no object in this table has carried, so the
    // answer is zero.
    return id < tag_counts_.size() ? tag_counts_[id] : 0;
}

// Must run once per object, while its count still includes it; Lifecycle::destroy checks
// destroyed_ first.
void ObjectTable::marked(const GameObject& o) {
    --tag_counts_[o.tag_id_];
}

GameObject& ObjectTable::create(Scene& scene, const Registry& registry, const PrefabNode& node,
                                GameObject* parent) {
    std::uint32_t index;
    // A freed slot is reused under a new serial: if slot 3 held serial 10 and now holds 25, the
    // handle {3, 10} resolves to null.
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken only after the vector has grown, which may move the slots. The objects sit behind
    // unique_ptr and keep their addresses.
    Slot& slot = slots_[index];
    slot.serial = g_next_serial++;
    slot.object = std::make_unique<GameObject>();
    GameObject& o = *slot.object;
    o.scene_ = &scene;
    o.id_ = {index, slot.serial};
    o.name = node.name;
    o.tag = node.tag;
    o.tag_id_ = intern_tag(o.tag);
    // Tag ids index the counts directly, so id 5 with three counts grows the list to six, the new
    // ones zero.
    if (o.tag_id_ >= tag_counts_.size()) tag_counts_.resize(o.tag_id_ + 1);
    ++tag_counts_[o.tag_id_];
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
        auto c = registry.copy(*proto);
        c->object_ = &o;
        // The slot number is the component's index in its object, which handles and contact events
        // use to find it again.
        c->slot_ = static_cast<std::uint16_t>(o.components_.size());
        if (auto* b = dynamic_cast<Body*>(c.get())) o.body_ = b;
        all_.push_back(c.get());
        o.components_.push_back(std::move(c));
    }
    return o;
}

void ObjectTable::compact_components() {
    // Every listed pointer is read here, so dead components must still be allocated.
    std::erase_if(all_, [](Component* c) { return c->dead(); });
}

void ObjectTable::release(GameObject& o) {
    released_root_ = released_root_ || o.parent_.index == ObjectId::kNone;
    // Copied out first, because the reset below destroys the object that o refers to.
    std::uint32_t index = o.id_.index;
    slots_[index].object.reset();
    slots_[index].serial = 0;
    free_slots_.push_back(index);
}

// One pass for all of a frame's dead roots: erasing each alone costs the dead times the live.
void ObjectTable::forget_released_roots() {
    if (!released_root_) return;
    std::erase_if(roots_, [this](ObjectId id) { return !get(id); });
    released_root_ = false;
}

// The serial counter is not reset: slot indexes start again from zero, and only the serials tell
// old handles from new ones.
void ObjectTable::clear() {
    all_.clear();
    tag_counts_.clear();
    roots_.clear();
    released_root_ = false;
    free_slots_.clear();
    slots_.clear();
}

}  // namespace engine
