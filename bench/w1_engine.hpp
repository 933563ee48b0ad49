#pragma once
// The W1 workload's components on our engine layer (bullets, balls and the heavier load's
// drifters) and the rig that runs them, for the benchmarks that compare the engine with bare
// Box2D.

#include <string_view>

#include "bench_rig.hpp"
#include "engine/engine.hpp"
#include "w1_bare.hpp"

namespace w1 {

// Compared on every touch, as the game's own handlers do: interned once, not strings.
inline const engine::TagId kBulletTag = engine::intern_tag("bullet");
inline const engine::TagId kBallTag = engine::intern_tag("ball");

// What the components count, provided to them as a service of the engine.
struct Tally {
    int hits = 0;
    int balls_destroyed = 0;
    long enters = 0;
    long exits = 0;
};

class bullet : public engine::Component {
public:
    void update() override {
        if (outside_field(object().position())) scene().destroy(object());
    }
    static void describe(engine::Describe<bullet>&) {}
};

class ball : public engine::Component {
public:
    int hits = 0;

    void start() override { tally_ = engine().service<Tally>(); }
    void update() override {
        engine::Body& body = *object().body();
        Vec2 v = body.velocity();
        if (bounce_ball(object().position(), v)) body.set_velocity(v);
    }
    // A live bullet meeting a live ball: the bullet goes, the ball counts it.
    void on_trigger_enter(engine::Collider& other) override {
        if (other.tag_id() != kBulletTag || object().destroyed() || other.object().destroyed())
            return;
        scene().destroy(other.object());
        ++tally_->hits;
        if (++hits >= kHitsToDie) {
            scene().destroy(object());
            ++tally_->balls_destroyed;
        }
    }
    static void describe(engine::Describe<ball>& d) { d.field("hits", &ball::hits); }

private:
    Tally* tally_ = nullptr;
};

// The heavier load's sensors: drift across the field, turning at its edges, and count the balls
// they pass.
class drifter : public engine::Component {
public:
    void start() override { tally_ = engine().service<Tally>(); }
    void update() override {
        engine::Body& body = *object().body();
        Vec2 v = body.velocity();
        if (turn_drifter(object().position(), v)) body.set_velocity(v);
    }
    void on_trigger_enter(engine::Collider& other) override {
        if (other.tag_id() == kBallTag) ++tally_->enters;
    }
    void on_trigger_exit(engine::Collider& other) override {
        if (other.tag_id() == kBallTag) ++tally_->exits;
    }
    static void describe(engine::Describe<drifter>&) {}

private:
    Tally* tally_ = nullptr;
};

// An engine on the bench's data folder, with the bench's components, its one scene loaded.
class Rig : public BenchRig {
public:
    Rig()
        : BenchRig([](engine::Registry& r) {
              r.add<bullet>("bullet");
              r.add<ball>("ball");
              r.add<drifter>("drifter");
          }) {
        engine().provide(tally);
        load();
    }
    engine::GameObject& spawn(const engine::Template& t, Launch l) {
        engine::GameObject& o = scene().instantiate(t, l.position);
        o.body()->set_velocity(l.velocity);
        return o;
    }

    Tally tally;
};

}  // namespace w1
