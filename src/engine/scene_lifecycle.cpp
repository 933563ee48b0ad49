/*
 * Runs the start, update and removal steps of a frame over the objects and components held in the
 * object table. New components wait in a queue until a flush starts them, and only started ones
 * are updated. Removal has two halves: during the frame, destroy and remove_component set flags
 * and queue handles; end_frame then frees bodies, components and finally slots, in that order.
 * Physics, projectiles and routines are told before the memory is released.
 */
#include "engine/scene_lifecycle.hpp"

#include <algorithm>

#include "engine/scene_objects.hpp"
#include "engine/scene_physics.hpp"
#include "engine/scene_projectiles.hpp"
#include "engine/scene_routines.hpp"

namespace engine {

Lifecycle::Lifecycle(ObjectTable& objects, PhysicsBridge& physics, Projectiles& projectiles,
                     Routines& routines)
    : objects_(objects), physics_(physics), projectiles_(projectiles), routines_(routines) {}

// Entries hold a handle and a slot, not pointers, so one whose object is gone by the flush is
// skipped. Queueing a component twice is harmless, because flush_starts checks started_.
void Lifecycle::queue_starts(const GameObject& o) {
    for (auto& c : o.components_)
        if (c && !c->dead_ && !c->started_) pending_start_.push_back({o.id_, c->slot_});
}

// Components of inactive objects leave the queue; activating their object queues them again,
// so hidden panels cost nothing frame after frame.
void Lifecycle::flush_starts() {
    // The size is read again each round and the entry is copied, so starts queued from inside
    // start() run in this same flush even if the vector grows.
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        PendingStart p = pending_start_[i];
        GameObject* o = objects_.get(p.object);
        if (!o || o->destroyed_) continue;
        Component* c = p.slot < o->components_.size() ? o->components_[p.slot].get() : nullptr;
        if (!c || c->dead_ || c->started_ || !o->active_in_hierarchy()) continue;
        // Set before the call, so a second entry for the same component finds it already started.
        c->started_ = true;
        c->start();
    }
    pending_start_.clear();
}

void Lifecycle::run_updates() {
    const auto& all = objects_.components();
    // An index survives growth of the list when an update creates objects; their components have
    // not started yet and are skipped.
    for (std::size_t i = 0; i < all.size(); ++i) {
        Component* c = all[i];
        if (!c || c->dead_ || !c->started_ || c->removed_) continue;
        if (!c->object_->active_in_hierarchy()) continue;
        c->update();
    }
}

void Lifecycle::destroy(GameObject& object) {
    if (object.destroyed_) return;
    auto& stack = destroy_walk_;
    stack.assign(1, &object);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A child destroyed earlier in the frame is walked again when its parent goes; this check
        // keeps its tag from being counted down twice.
        if (!o->destroyed_) objects_.marked(*o);
        o->destroyed_ = true;
        for (ObjectId id : o->children_)
            if (GameObject* c = objects_.get(id)) stack.push_back(c);
    }
    // Only the root of the walk is queued; free_destroyed_bodies walks down to the children again.
    to_destroy_.push_back(object.id_);
}

void Lifecycle::remove_component(Component& c) {
    if (c.removed_) return;
    c.removed_ = true;
    to_remove_.push_back({c.object_->id_, c.slot_});
}

void Lifecycle::end_frame() {
    free_destroyed_bodies();
    remove_marked_components();
    kill_doomed_components();
    compact_lists();
    free_doomed_slots();
}

// Bodies go first, so that the end-contacts they cause reach both sides while every object
// still exists; those handlers may mark more objects, which join this pass.
void Lifecycle::free_destroyed_bodies() {
    doomed_.clear();
    for (std::size_t i = 0; i < to_destroy_.size(); ++i) {
        GameObject* root = objects_.get(to_destroy_[i]);
        if (!root) continue;
        auto& stack = free_walk_;
        stack.assign(1, root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // If a child and then its parent were destroyed, the child is reached from both
            // entries but joins doomed_ once, so its slot is released once.
            if (o->freeing_) continue;
            o->freeing_ = true;
            doomed_.push_back(o);
            projectiles_.drop(*o);
            if (o->native_body_) {
                physics_.destroy_body(*o);
                projectiles_.end_touches_with(o->id_);
            }
            for (ObjectId id : o->children_)
                if (GameObject* c = objects_.get(id)) stack.push_back(c);
        }
        physics_.dispatch_contacts();
    }
    to_destroy_.clear();
}

void Lifecycle::remove_marked_components() {
    for (auto [id, slot] : to_remove_) {
        GameObject* o = objects_.get(id);
        if (!o || o->destroyed_ || slot >= o->components_.size()) continue;
        auto& c = o->components_[slot];
        if (!c) continue;
        if (auto* col = dynamic_cast<Collider*>(c.get())) {
            if (col->fixture_) {
                physics_.destroy_fixture(*col);
                projectiles_.end_touches_with(id, slot);
            } else {
                projectiles_.remove_collider(*o, slot);
            }
        }
        // Without its body a projectile stops and senses no more.
        if (o->body_ == c.get()) {
            projectiles_.drop(*o);
            o->body_ = nullptr;
        }
        c->dead_ = true;
        // The table's component list still points here, so the component must outlive
        // compact_components. Its slot stays behind empty, which keeps the other slot numbers
        // valid.
        graveyard_.push_back(std::move(c));
    }
    // Cleared before the dispatch, so removals its handlers ask for stay queued for the next
    // end_frame.
    to_remove_.clear();
    physics_.dispatch_contacts();
}

void Lifecycle::kill_doomed_components() {
    for (GameObject* o : doomed_) {
        for (auto& c : o->components_)
            if (c) c->dead_ = true;
        if (GameObject* p = o->parent(); p && !p->destroyed_) std::erase(p->children_, o->id_);
    }
}

void Lifecycle::compact_lists() {
    if (!doomed_.empty() || !graveyard_.empty()) {
        // Reads dead() through raw pointers, so it must run before the graveyard is emptied and
        // the slots are released.
        objects_.compact_components();
        routines_.reap();
    }
    graveyard_.clear();
    projectiles_.compact();
}

void Lifecycle::free_doomed_slots() {
    for (GameObject* o : doomed_)
        objects_.release(*o);
    objects_.forget_released_roots();
}

// Drops queued work without carrying it out. The scratch lists need no clearing, since each is
// reset before its next use.
void Lifecycle::clear() {
    pending_start_.clear();
    to_destroy_.clear();
    to_remove_.clear();
    graveyard_.clear();
}

}  // namespace engine
