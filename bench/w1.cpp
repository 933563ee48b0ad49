// The W1 "heavy fire" workload, and a heavier sensor load, each run twice in this binary: as a
// bare Box2D loop and on our engine layer. Prints both frame rates and their ratio.
//
//   w1 [--workload w1|heavy|all] [--only bare|engine] [--runs N]
//
// Runs of the two variants are interleaved (bare, engine, bare, ...) and the medians printed.
// --only runs one variant, so that /usr/bin/time -v shows its peak resident memory.

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "w1_engine.hpp"

namespace {

using namespace w1;

// The loop plays the tank and the ball slots between frames, so that firing comes before the
// step and respawning after the end-of-frame destroy, as W1 orders them. A respawned ball gets
// its first bounce test one frame later than in the bare loop; it is born at y = 4 and
// |x| < 1.95, where the test cannot fire.
W1Result engine_w1() {
    Rig rig;
    const engine::Template shot = rig.find("bullet");
    const engine::Template ball_t = rig.find("ball");
    ParkMiller rng;
    std::array<engine::Ref<engine::GameObject>, kBallSlots> balls;
    // The slots are filled in index order, three draws each, as BareW1's constructor does, so both
    // variants start with the same twelve balls.
    for (auto& b : balls)
        b = engine::Ref<engine::GameObject>::to(&rig.spawn(ball_t, first_ball(rng)));
    W1Result r;
    // The clock starts once the scene is loaded and the first balls stand, so set-up is not in
    // sim_s.
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        fire(f, [&](Launch l) {
            rig.spawn(shot, l);
            ++r.created;
        });
        rig.engine().frame();
        // A reference tests false once its ball is destroyed. Slots are refilled in index order,
        // two draws each, which keeps the random sequence in step with the bare loop's as long as
        // the same balls die in the same frames.
        for (auto& b : balls)
            if (!b)
                b = engine::Ref<engine::GameObject>::to(&rig.spawn(ball_t, respawned_ball(rng)));
        // Counted after the frame's destroys, like the size of live_ in the bare loop.
        r.count_live(static_cast<int>(rig.scene().count_tag("bullet")));
    }
    r.sim_s = seconds_since(t0);
    r.hits = rig.tally.hits;
    r.balls_destroyed = rig.tally.balls_destroyed;
    return r;
}

// ---- the heavier load: 2,000 moving sensors over 50 falling balls ---------------------------

constexpr int kDrifters = 2000;
constexpr int kHeavyBalls = 50;
constexpr int kHeavyFrames = 600;

struct HeavyResult {
    double sim_s = 0;
    long enters = 0;
    long exits = 0;

    bool same_outputs(const HeavyResult& o) const { return enters == o.enters && exits == o.exits; }
};

// Starts a sensor anywhere in the field, at speed 3 in any direction. Separate statements fix the
// order of the draws: x, y, angle. A third draw of 0.25 gives an angle of pi/2 and a velocity of
// about (0, 3).
Launch drifter_launch(ParkMiller& r) {
    double x = kLeft + (kRight - kLeft) * r.next();
    double y = kFloor + (kCeiling - kFloor) * r.next();
    double a = 2 * std::numbers::pi * r.next();
    return {{static_cast<float>(x), static_cast<float>(y)},
            {static_cast<float>(3 * std::cos(a)), static_cast<float>(3 * std::sin(a))}};
}

// The heavier load on a bare world, with itself as contact listener. The world keeps a plain
// pointer to the listener, so the object must stay where it is once run() has begun. Each run()
// adds its bodies to the same world, so the driver makes a new object for every run.
class BareHeavy final : public b2ContactListener {
public:
    HeavyResult run() {
        world_.SetContactListener(this);
        ParkMiller rng;
        // Balls draw before drifters, as in engine_heavy; with the same seed both variants start
        // from the same positions and velocities.
        for (int i = 0; i < kHeavyBalls; ++i)
            balls_.push_back(bare_circle(world_, b2_dynamicBody, first_ball(rng), kBallRadius,
                                         kBallCategory, kBulletCategory, 0));
        for (int i = 0; i < kDrifters; ++i)
            drifters_.push_back(bare_circle(world_, b2_kinematicBody, drifter_launch(rng),
                                            kBulletRadius, kBulletCategory, kBallCategory, 0));
        HeavyResult r;
        auto t0 = Clock::now();
        for (int f = 0; f < kHeavyFrames; ++f) {
            world_.Step(kDt, 8, 3);
            // True is a begin, false an end. Without the clear that follows, the next frame would
            // count these events again.
            for (bool begin : events_)
                ++(begin ? r.enters : r.exits);
            events_.clear();
            for (b2Body* b : balls_) {
                Vec2 v = vec(b->GetLinearVelocity());
                if (bounce_ball(vec(b->GetPosition()), v)) b->SetLinearVelocity(b2(v));
            }
            for (b2Body* b : drifters_) {
                Vec2 v = vec(b->GetLinearVelocity());
                if (turn_drifter(vec(b->GetPosition()), v)) b->SetLinearVelocity(b2(v));
            }
        }
        r.sim_s = seconds_since(t0);
        return r;
    }
    // Box2D calls these from inside Step, while the world is locked, so they only record and the
    // counting waits until the step is over.
    void BeginContact(b2Contact*) override { events_.push_back(true); }
    void EndContact(b2Contact*) override { events_.push_back(false); }

private:
    b2World world_{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> balls_, drifters_;
    std::vector<bool> events_;
};

// The components bounce the balls, turn the drifters and count the triggers inside frame(), so the
// timed loop has nothing else to do.
HeavyResult engine_heavy() {
    Rig rig;
    const engine::Template ball_t = rig.find("ball");
    const engine::Template drifter_t = rig.find("drifter");
    ParkMiller rng;
    for (int i = 0; i < kHeavyBalls; ++i)
        rig.spawn(ball_t, first_ball(rng));
    for (int i = 0; i < kDrifters; ++i)
        rig.spawn(drifter_t, drifter_launch(rng));
    HeavyResult r;
    auto t0 = Clock::now();
    for (int f = 0; f < kHeavyFrames; ++f)
        rig.engine().frame();
    r.sim_s = seconds_since(t0);
    r.enters = rig.tally.enters;
    r.exits = rig.tally.exits;
    return r;
}

// ---- driver --------------------------------------------------------------------------------

struct Options {
    bool w1 = true, heavy = true;
    bool bare = true, engine = true;
    int runs = 5;
};

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty, as n = 0
// would index before its start. An even count gives the mean of the middle two: 1, 2, 3, 4 gives
// 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs each chosen variant `runs` times, interleaved, and returns the medians of sim_s; the
// outputs of the first run of each are kept in `first`.
template <class Result, class Bare, class Engine>
std::array<double, 2> interleave(const Options& o, Bare bare, Engine engine,
                                 std::array<Result, 2>& first, bool& stable) {
    std::array<std::vector<double>, 2> times;
    stable = true;
    for (int i = 0; i < o.runs; ++i)
        for (int k = 0; k < 2; ++k) {
            // k = 0 is the bare variant, 1 the engine. One that is switched off leaves its times
            // empty, which is why the return gives it 0 instead of calling median().
            if (!(k == 0 ? o.bare : o.engine)) continue;
            Result r = k == 0 ? bare() : engine();
            // Each later run is held against the first of the same variant, never against the
            // other variant.
            if (i == 0)
                first[k] = r;
            else
                stable = stable && r.same_outputs(first[k]);
            times[k].push_back(r.sim_s);
        }
    return {o.bare ? median(times[0]) : 0, o.engine ? median(times[1]) : 0};
}

void report_w1(const Options& o) {
    std::array<W1Result, 2> first;
    bool stable;
    auto sim = interleave<W1Result>(
        o, [] { return BareW1().run(); }, engine_w1, first, stable);
    std::printf("W1 heavy fire: %d frames of 1/60 s; medians of %d runs, interleaved\n", kFrames,
                o.runs);
    const char* names[2] = {"bare   (Box2D 2.4.1, kinematic bullets)",
                            "engine (bullets: projectiles moved by the engine; geometry and "
                            "outputs as W1)"};
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? o.bare : o.engine)) continue;
        const W1Result& r = first[k];
        std::printf(
            "  %s\n    sim_s=%.4f fps=%.0f bullets_created=%d hits=%d balls_destroyed=%d "
            "mean_live_bullets=%.2f peak_live_bullets=%d\n",
            names[k], sim[k], kFrames / sim[k], r.created, r.hits, r.balls_destroyed, r.mean_live,
            r.peak_live);
    }
    if (!stable) std::printf("  warning: outputs differ between runs\n");
    // Both run the same number of frames, so the ratio of frame rates is the inverse ratio of
    // times: bare 0.8 s and engine 1.0 s give 0.8, just on target.
    if (o.bare && o.engine)
        std::printf("  engine_fps / bare_fps = %.3f (target >= 0.8)\n", sim[0] / sim[1]);
}

void report_heavy(const Options& o) {
    std::array<HeavyResult, 2> first;
    bool stable;
    auto sim = interleave<HeavyResult>(
        o, [] { return BareHeavy().run(); }, engine_heavy, first, stable);
    std::printf(
        "Heavy: %d kinematic sensor bodies moving over %d dynamic sensor balls, %d frames; "
        "medians of %d runs, interleaved\n",
        kDrifters, kHeavyBalls, kHeavyFrames, o.runs);
    const char* names[2] = {"bare  ", "engine"};
    for (int k = 0; k < 2; ++k) {
        if (!(k == 0 ? o.bare : o.engine)) continue;
        std::printf("  %s frame=%.1f us  trigger enters=%ld exits=%ld\n", names[k],
                    sim[k] / kHeavyFrames * 1e6, first[k].enters, first[k].exits);
    }
    if (!stable) std::printf("  warning: outputs differ between runs\n");
    // Here it is time over time, so lower is better, the other way round from W1: bare 0.6 s and
    // engine 0.9 s give 1.5.
    if (o.bare && o.engine)
        std::printf("  engine frame / bare frame = %.3f (target <= 1.5)\n", sim[1] / sim[0]);
}

[[noreturn]] void usage(const std::string& bad) {
    std::fprintf(stderr,
                 "w1: %s\nusage: w1 [--workload w1|heavy|all] [--only bare|engine] [--runs N]\n",
                 bad.c_str());
    std::exit(2);
}

// Reads the arguments in pairs of flag and value. Anything unexpected ends the program in usage(),
// so the caller only sees valid options; a flag given twice takes its last value.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) usage("missing value after " + std::string(flag));
        std::string_view value = argv[++i];
        if (flag == "--workload" && (value == "w1" || value == "heavy" || value == "all")) {
            o.w1 = value != "heavy";
            o.heavy = value != "w1";
        } else if (flag == "--only" && (value == "bare" || value == "engine")) {
            o.bare = value == "bare";
            o.engine = value == "engine";
        } else if (flag == "--runs") {
            char* end = nullptr;
            long n = std::strtol(argv[i], &end, 10);
            // Trailing text, as in 5x, leaves end short of the terminator. An empty value reads as
            // 0 and a number too big for long is clamped to its limit, so the range test refuses
            // both.
            if (*end != '\0' || n < 1 || n > 1000) usage("--runs needs a count from 1 to 1000");
            o.runs = static_cast<int>(n);
        } else {
            usage("unknown option or value: " + std::string(flag) + " " + std::string(value));
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    if (o.w1) report_w1(o);
    if (o.heavy) report_heavy(o);
}
