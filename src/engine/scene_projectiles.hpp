#pragma once
// Projectiles: bodies the engine moves itself, outside Box2D (see physics.hpp). Each step
// they sense the world's fixtures where they stand, queue the begins and ends in the same
// queue as Box2D's contacts, and then fly.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics.hpp"

namespace engine {

class ObjectTable;
class PhysicsBridge;

class Projectiles {
public:
    Projectiles(const ObjectTable& objects, PhysicsBridge& physics);

    void add(GameObject& object);
    // Its shapes follow the object's colliders and scale.
    void reshape(const GameObject& object);
    // Box2D tests its contacts at the start of its step too, so a projectile's contacts come
    // at the same step as a Box2D body's would.
    void sense();
    void fly(float dt);
    // The object stops being a projectile: its overlaps end and it senses no more.
    void drop(const GameObject& object);
    // An object went out of play (hidden): its overlaps end, as a projectile and as a body.
    void end_touches_of(const GameObject& object);
    // A Box2D body (or one of its colliders) is gone: every overlap with it ends.
    void end_touches_with(ObjectId other, int other_slot = -1);
    void remove_collider(const GameObject& object, std::uint16_t slot);
    // Forgets the dropped records, keeping their storage for the next ones.
    void compact();
    void clear();

private:
    // A projectile collider's shape, placed at the object's position each step.
    struct Shape {
        std::uint16_t slot;
        bool is_circle;
        b2CircleShape circle;
        b2PolygonShape box;
        b2Filter filter;
        std::size_t list = 0;  // this step's sensing list for the filter
        const b2Shape& shape() const {
            return is_circle ? static_cast<const b2Shape&>(circle) : box;
        }
    };
    // A projectile collider (slot) overlapping another object's collider.
    struct Touch {
        std::uint16_t slot;
        ObjectId other;
        std::uint16_t other_slot;
        bool operator==(const Touch&) const = default;
    };
    struct Record {
        ObjectId object;  // none once dropped; compacted at the end of the frame
        std::vector<Shape> shapes;
        std::vector<Touch> touching;  // as of the last step
    };

    Record* record_of(const GameObject& object);
    void shape(Record& p, const GameObject& object);
    // Queue the end of the overlaps of a projectile (one collider slot, or all).
    void end_touches(Record& p, int slot = -1);

    const ObjectTable& objects_;
    PhysicsBridge& physics_;
    std::vector<Record> records_;  // creation order
    std::vector<Record> spare_;    // dropped records, reused with their storage
    std::vector<Touch> sensed_;
    std::vector<b2Fixture*> candidates_;
};

}  // namespace engine
