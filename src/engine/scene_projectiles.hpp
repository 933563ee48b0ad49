#pragma once
// Projectiles: bodies the engine moves itself, outside Box2D (see physics.hpp). Each step
// they sense the world's fixtures where they stand, through Box2D's broad-phase, queue the
// begins and ends in the same queue as Box2D's contacts, and then fly.
//
// Two indexes keep the end of a frame proportional to what it removes: each projectile
// object's record, by slot, and each touched object's touches, by slot.

#include <cstdint>
#include <vector>

#include "engine/physics_world.hpp"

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
    // One touch seen from the touched object's side: which projectile, with which collider.
    struct TouchedBy {
        ObjectId projectile;
        std::uint16_t other_slot;
        bool operator==(const TouchedBy&) const = default;
    };

    Record* record_of(const GameObject& object);
    void shape(Record& p, const GameObject& object);
    // Queue the end of the overlaps of a projectile (one collider slot, or all).
    void end_touches(Record& p, int slot = -1);
    void index_touch(const Record& p, const Touch& t);
    void unindex_touch(const Record& p, const Touch& t);

    const ObjectTable& objects_;
    PhysicsBridge& physics_;
    std::vector<Record> records_;  // creation order
    std::vector<Record> spare_;    // dropped records, reused with their storage
    bool dropped_ = false;         // records_ holds dropped records
    // By object slot: 1 + the object's place in records_, or 0.
    std::vector<std::uint32_t> record_at_;
    // By object slot: the touches on that object's colliders.
    std::vector<std::vector<TouchedBy>> touched_by_;
    std::vector<Touch> sensed_;
    std::vector<b2Fixture*> candidates_;
    std::vector<std::uint32_t> hit_records_;
};

}  // namespace engine
