// One headless frame of the level at full fire (power1 100, all four powers, 12 balls) against
// a bare Box2D frame of the W1 workload (../shared W1 definition), in the same binary, with
// the allocations of every level frame counted against the objects it creates.
//
//   level_bench [--benchmark_repetitions=N]
//
// Counters: median_us is the median frame over 3,600 frames; x_bare is the level's median
// over the bare loop's median measured just before it; allocs_per_new_object is every
// allocation of the run over the objects it made (their copies and creation hooks);
// max_allocs_idle_frame is the most a frame allocated that neither made an object nor ran
// the creation hook of one.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/game.hpp"
#include "core/scenes.hpp"
#include "level/ball.hpp"
#include "level/ballmanger.hpp"
#include "level/player.hpp"
#include "w1_bare.hpp"

namespace {
std::uint64_t g_allocations = 0;
}

// Counting replacements of the global allocation functions; the sized and array forms
// forward here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 3600;

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// ---- bare Box2D W1 -----------------------------------------------------------------------

double bare_median_us() {
    w1::BareW1 bare;
    w1::W1Result outputs;
    std::vector<double> t(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        auto t0 = Clock::now();
        bare.frame(f, outputs);
        t[f] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    return median(std::move(t));
}

void BM_BareW1Frame(benchmark::State& state) {
    double m = 0;
    for (auto _ : state)
        m = bare_median_us();
    state.counters["median_us"] = m;
}
BENCHMARK(BM_BareW1Frame)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the level at full fire --------------------------------------------------------------

struct LevelRun {
    std::vector<double> frame_us;
    double new_objects = 0;         // made during the run
    double allocations = 0;         // in all measured frames
    std::uint64_t worst_idle = 0;   // a frame that neither made nor started an object
    std::uint64_t worst_frame = 0;  // any frame
};

// Live objects, by slot and serial, to tell which ones a frame made.
std::vector<engine::ObjectId> live_objects(engine::Scene& s) {
    std::vector<engine::ObjectId> ids;
    s.for_each_object([&](engine::GameObject& o) { ids.push_back(o.id()); });
    return ids;
}

LevelRun run_level() {
    app::Options o;
    o.headless = true;
    app::Game game(o);
    game.log().set_sink(nullptr);
    engine::Store& store = game.store();
    store.set_int("power1", 100);
    store.set_string("coi", "0");
    store.set_int("level", 1);
    engine::Engine& eng = game.engine();
    eng.load_scene(core::scenes::level);
    game.frame();
    engine::Scene& scene = eng.scene();
    // Exactly twelve balls: no spawner, numbers high enough that none bursts.
    if (auto* spawner = scene.find_first<level::ballmanger>()) scene.destroy(spawner->object());
    engine::Template ball = game.library().find_template("ball");
    w1::ParkMiller rng;
    for (int i = 0; i < 12; ++i) {
        auto* b = scene.instantiate(ball, w1::first_ball(rng).position).get<level::ball>();
        b->numbers = 999;
        b->catg = 1;
    }
    level::player& tank = *level::player::p2(scene);
    // Five starts each: 76 s of every power, longer than the run.
    for (int i = 0; i < 5; ++i) {
        tank.threebulletspw();
        tank.ghotpw();
        tank.frezzepw();
        tank.roundbulletpw();
    }
    game.frame();

    LevelRun run;
    run.frame_us.resize(kFrames);
    std::vector<engine::ObjectId> before = live_objects(scene);
    auto older = [](engine::ObjectId x, engine::ObjectId y) {
        return x.index != y.index ? x.index < y.index : x.serial < y.serial;
    };
    std::size_t made_last_frame = 0;  // their creation hooks run in this frame
    for (int f = 0; f < kFrames; ++f) {
        engine::Vec2 at{2 * std::sin(f / 30.0f), -2};
        eng.input().set_raw(true, scene.world_to_screen(at));
        std::uint64_t a0 = g_allocations;
        auto t0 = Clock::now();
        game.frame();
        auto t1 = Clock::now();
        std::uint64_t allocs = g_allocations - a0;
        run.frame_us[f] = std::chrono::duration<double, std::micro>(t1 - t0).count();

        std::vector<engine::ObjectId> after = live_objects(scene);
        std::sort(before.begin(), before.end(), older);
        std::size_t made = 0;
        for (engine::ObjectId id : after)
            if (!std::binary_search(before.begin(), before.end(), id, older)) ++made;
        run.new_objects += static_cast<double>(made);
        run.allocations += static_cast<double>(allocs);
        run.worst_frame = std::max(run.worst_frame, allocs);
        if (made == 0 && made_last_frame == 0) run.worst_idle = std::max(run.worst_idle, allocs);
        made_last_frame = made;
        before = std::move(after);
    }
    return run;
}

void BM_LevelFrame(benchmark::State& state) {
    double bare = 0;
    LevelRun run;
    for (auto _ : state) {
        bare = bare_median_us();
        run = run_level();
    }
    double m = median(run.frame_us);
    state.counters["median_us"] = m;
    state.counters["x_bare"] = m / bare;
    state.counters["new_objects_per_frame"] = run.new_objects / kFrames;
    state.counters["allocs_per_new_object"] = run.allocations / run.new_objects;
    state.counters["max_allocs_frame"] = static_cast<double>(run.worst_frame);
    state.counters["max_allocs_idle_frame"] = static_cast<double>(run.worst_idle);
}
BENCHMARK(BM_LevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
