/*
 * Runs the simulated state through one FNV-1a hash in a fixed order: clock and random source, each
 * object with its body, the counts, then the store. Hasher turns each value into bytes, and
 * add_body does the same for a Box2D body. The result depends on order as well as on values, so
 * adding, dropping or moving an add() call makes new numbers incomparable with those taken before.
 */
#include "engine/state_hash.hpp"

#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/fnv1a.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene.hpp"

namespace engine {

namespace {

// Each number enters in little-endian order whatever the machine's.
class Hasher {
public:
    template <class T>
    requires std::is_arithmetic_v<T>
    void add(T v) {
        std::uint64_t bits = 0;
        // Floats enter by bit pattern: a plain cast would turn 0.25 into 0 and hide the
        // difference, while by bits even 0.0 and -0.0 differ.
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Bits b;
            std::memcpy(&b, &v, sizeof b);
            bits = b;
        } else {
            bits = static_cast<std::uint64_t>(v);
        }
        fnv_.little_endian(bits, sizeof(T));
    }
    void add(std::string_view s) {
        // The length goes first so that neighbouring strings keep their boundary: "ab" then "c"
        // must not hash like "a" then "bc".
        add(static_cast<std::uint64_t>(s.size()));
        fnv_.bytes(s);
    }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    void add(const b2Vec2& v) {
        add(v.x);
        add(v.y);
    }
    std::uint64_t value() const { return fnv_.value(); }

private:
    Fnv1a fnv_;
};

void add_body(Hasher& h, const b2Body& b) {
    const b2Transform& xf = b.GetTransform();
    h.add(xf.p);
    h.add(xf.q.s);
    h.add(xf.q.c);
    h.add(b.GetAngle());
    h.add(b.GetLinearVelocity());
    h.add(b.GetAngularVelocity());
    h.add(static_cast<int>(b.GetType()));
    h.add(b.IsAwake());
    h.add(b.IsEnabled());
    // Counted, not hashed one by one, so the order of Box2D's contact list does not matter;
    // contacts whose shapes do not touch add 0.
    std::uint32_t touching = 0;
    for (const b2ContactEdge* e = b.GetContactList(); e; e = e->next)
        touching += e->contact->IsTouching();
    h.add(touching);
}

}  // namespace

std::uint64_t state_hash(Engine& engine) {
    Hasher h;
    const Time& t = engine.time();
    h.add(engine.scene_index());
    h.add(static_cast<std::uint64_t>(t.frame));
    h.add(t.clock);
    h.add(t.scale);
    h.add(engine.random().state());

    std::uint64_t objects = 0, components = 0, bodies = 0;
    engine.scene().for_each_object([&](const GameObject& o) {
        ++objects;
        components += o.components().size();
        h.add(o.id().index);
        h.add(std::string_view(o.name));
        h.add(std::string_view(o.tag));
        h.add(o.active_in_hierarchy());
        h.add(o.local_position());
        h.add(o.local_rotation());
        h.add(o.local_scale());
        h.add(o.position());
        h.add(o.rotation());
        if (const b2Body* b = o.native_body()) {
            ++bodies;
            add_body(h, *b);
        } else if (const Body* p = o.body()) {
            h.add(p->velocity());  // a projectile's own
        }
    });
    h.add(objects);
    h.add(components);
    h.add(bodies);

    const auto values = engine.store().values();
    h.add(static_cast<std::uint64_t>(values.size()));
    for (const auto& [key, value] : values) {
        h.add(key);
        // The kind goes in before the value: integer 0 and float 0.0 are both four zero bytes, and
        // only the index, 0 or 1, tells them apart.
        h.add(static_cast<std::uint64_t>(value.index()));
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    h.add(std::string_view(v));
                else
                    h.add(v);
            },
            value);
    }
    return h.value();
}

}  // namespace engine
