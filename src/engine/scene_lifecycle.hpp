#pragma once
// The steps of a frame that start, update and remove objects and components. Removal is
// marked during the frame and carried out at its end, when nothing holds a pointer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ref.hpp"

namespace engine {

class Component;
class GameObject;
class ObjectTable;
class PhysicsBridge;
class Projectiles;
class Routines;

class Lifecycle {
public:
    Lifecycle(ObjectTable& objects, PhysicsBridge& physics, Projectiles& projectiles,
              Routines& routines);

    // The object's components start at the next flush point (once it is active).
    void queue_starts(const GameObject& object);
    void flush_starts();
    void run_updates();
    void destroy(GameObject& object);
    void remove_component(Component& c);
    void end_frame();
    void clear();

private:
    struct PendingStart {
        ObjectId object;
        std::uint16_t slot;
    };
    void free_destroyed_bodies();
    void remove_marked_components();
    void kill_doomed_components();
    void compact_lists();
    void free_doomed_slots();

    ObjectTable& objects_;
    PhysicsBridge& physics_;
    Projectiles& projectiles_;
    Routines& routines_;
    std::vector<PendingStart> pending_start_;
    std::vector<ObjectId> to_destroy_;
    std::vector<PendingStart> to_remove_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    // Scratch lists kept as members, so that a frame that frees nothing new allocates nothing.
    std::vector<GameObject*> destroy_walk_, free_walk_, doomed_;
};

}  // namespace engine
