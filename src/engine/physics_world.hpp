#pragma once
// The Box2D world behind a scene's bodies, for the engine's own physics code.
//
// Box2D may not be changed while it steps, so the contact listener only records; the scene
// dispatches the recorded contacts after the step. Bodies never sleep: a sleeping body moved
// into a trigger would report nothing.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/physics.hpp"

namespace engine {

class PhysicsWorld : public b2ContactListener {
public:
    PhysicsWorld();
    b2World& world() { return *world_; }
    void step(float dt);
    std::vector<ContactEvent>& events() { return events_; }
    // The fixtures that a shape placed at `xf` overlaps and that pair with `filter` both ways
    // (as Box2D pairs fixtures), found through Box2D's broad-phase and appended to `out` in
    // the order of the world's body list (newest body first, each body's newest fixture
    // first): the order a walk over the bodies would give, whatever the tree's shape.
    void overlapping(const b2Shape& shape, const b2Transform& xf, const b2Filter& filter,
                     std::vector<b2Fixture*>& out) const;

    void BeginContact(b2Contact* c) override { record(c, true); }
    void EndContact(b2Contact* c) override { record(c, false); }

private:
    void record(b2Contact* c, bool begin);
    std::unique_ptr<b2World> world_;
    std::vector<ContactEvent> events_;
};

}  // namespace engine
