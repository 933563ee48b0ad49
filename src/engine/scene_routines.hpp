#pragma once
// The scene's running routines, each owned by the component that started it.

#include <cstdint>
#include <vector>

#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace engine {

class Component;
class ObjectTable;

class Routines {
public:
    Routines(Scene& scene, const ObjectTable& objects);
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs at once up to the first wait.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    // Resumes every routine whose wait is over on the game clock.
    void run(double clock);
    // Cancels the routines whose owner is gone.
    void reap();
    void clear();

private:
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        std::uint16_t owner_slot;
        std::uint64_t id;
    };
    bool owner_alive(const Entry& r) const;

    Scene& scene_;
    const ObjectTable& objects_;
    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 1;
};

}  // namespace engine
