/*
 * Keeps the scene's coroutines and resumes them as their waits run out. start() runs a routine to
 * its first wait, and run() continues those that are due, destroying any that finished or lost
 * their owner. An entry owns its coroutine frame, and a null handle marks one already destroyed,
 * whose entry is erased later by run() or reap().
 */
#include "engine/scene_routines.hpp"

#include <algorithm>

#include "engine/scene_objects.hpp"

namespace engine {

namespace {
// A wait is over once the clock reaches it; the margin absorbs the rounding of summed frame
// times (six frames of 1/60 s make 0.1 s).
constexpr double kWaitMargin = 1e-7;
}  // namespace

Routines::Routines(Scene& scene, const ObjectTable& objects) : scene_(scene), objects_(objects) {}

Routines::~Routines() {
    clear();
}

RoutineId Routines::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    h.promise().scene = &scene_;
    std::uint64_t id = next_id_++;
    entries_.push_back({h, owner.object().id(), owner.slot(), id});
    // Kept as an index because the resumed routine may itself call start(), and growing entries_
    // would invalidate a reference.
    std::size_t index = entries_.size() - 1;
    h.resume();
    if (h.done()) {
        h.destroy();
        entries_[index].handle = {};
    }
    return RoutineId{id};
}

void Routines::stop(RoutineId id) {
    for (auto& r : entries_)
        if (r.id == id.value && r.handle) {
            // Only the handle is cleared; erasing the entry would shift the positions run() is
            // walking.
            r.handle.destroy();
            r.handle = {};
        }
}

// The owner is looked up afresh by id and slot, so no pointer to a component is held between
// frames.
bool Routines::owner_alive(const Entry& r) const {
    GameObject* o = objects_.get(r.owner);
    if (!o || r.owner_slot >= o->components().size()) return false;
    Component* c = o->components()[r.owner_slot].get();
    return c && !c->dead();
}

void Routines::run(double clock) {
    const double now = clock + kWaitMargin;
    // Routines started during this pass have already run to their first wait, so they are left for
    // the next call.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = entries_[i].handle;
        if (!h) continue;
        if (!owner_alive(entries_[i])) {
            h.destroy();
            entries_[i].handle = {};
            continue;
        }
        if (h.promise().wake_at > now) continue;
        h.resume();
        if (h.done()) {
            h.destroy();
            entries_[i].handle = {};
        }
    }
    std::erase_if(entries_, [](const Entry& r) { return !r.handle; });
}

void Routines::reap() {
    // The predicate also destroys the frame, which works because erase_if applies it once to each
    // entry.
    std::erase_if(entries_, [this](Entry& r) {
        if (r.handle && owner_alive(r)) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
}

void Routines::clear() {
    for (auto& r : entries_)
        if (r.handle) r.handle.destroy();
    entries_.clear();
}

}  // namespace engine
