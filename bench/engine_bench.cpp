// What the engine layer costs per object: a bullet-like template made and destroyed, and the
// per-frame update pass over a thousand components.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_rig.hpp"
#include "engine/engine.hpp"

namespace {

// A bullet's bare bones: its creation hook sends its body straight up.
class shot : public engine::Component {
public:
    float speed = 0;
    void start() override { object().body()->set_velocity({0, speed}); }
    static void describe(engine::Describe<shot>& d) { d.field("speed", &shot::speed); }
};

// The least a per-frame update can do: read the clock.
class ticker : public engine::Component {
public:
    float elapsed = 0;
    void update() override { elapsed += time().delta; }
    static void describe(engine::Describe<ticker>& d) { d.field("elapsed", &ticker::elapsed); }
};

// An engine on the bench's data folder, its one (empty) scene loaded.
class Rig : public BenchRig {
public:
    Rig()
        : BenchRig([](engine::Registry& r) {
              r.add<shot>("shot");
              r.add<ticker>("ticker");
          }) {
        load();
    }
};

constexpr int kBatch = 100;

// Time per object, shown as "per_object".
void per_object(benchmark::State& state, int objects_per_iteration) {
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * objects_per_iteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A batch of shots on a grid, far enough apart that the broadphase finds no pairs among them.
void make_batch(Rig& rig, const engine::Template& t, std::vector<engine::GameObject*>& made) {
    for (int i = 0; i < kBatch; ++i)
        made[i] = &rig.scene().instantiate(t, {0.5f * (i % 10), 0.5f * (i / 10)});
}

// Instantiate (wake-up, body and sensor), creation hook, destroy at the end of the frame: the
// engine's own part of a bullet's life. One frame over the then empty scene follows each batch,
// as in play, where every frame's step empties Box2D's buffer of moved proxies (without it, each
// body destroyed searches all proxies made since the last step).
void InstantiateDestroyShot(benchmark::State& state) {
    Rig rig;
    const engine::Template t = rig.find("shot");
    engine::Scene& scene = rig.scene();
    std::vector<engine::GameObject*> made(kBatch);
    for (auto _ : state) {
        make_batch(rig, t, made);
        scene.flush_starts();
        for (engine::GameObject* o : made)
            scene.destroy(*o);
        scene.end_frame();
        rig.engine().frame();
    }
    per_object(state, kBatch);
}
BENCHMARK(InstantiateDestroyShot);

// The same life through whole frames: made, one frame in flight, marked, destroyed at the end
// of the next frame (so two physics steps per shot).
void ShotLifeThroughFrames(benchmark::State& state) {
    Rig rig;
    const engine::Template t = rig.find("shot");
    std::vector<engine::GameObject*> made(kBatch);
    for (auto _ : state) {
        make_batch(rig, t, made);
        rig.engine().frame();
        for (engine::GameObject* o : made)
            rig.scene().destroy(*o);
        rig.engine().frame();
    }
    per_object(state, kBatch);
}
BENCHMARK(ShotLifeThroughFrames);

Rig& with_tickers(Rig& rig, int count) {
    const engine::Template t = rig.find("ticker");
    for (int i = 0; i < count; ++i)
        rig.scene().instantiate(t, {});
    rig.engine().frame();  // their creation hooks
    return rig;
}

// The update pass alone over N components.
void UpdatePass(benchmark::State& state) {
    Rig rig;
    const int n = static_cast<int>(state.range(0));
    engine::Scene& scene = with_tickers(rig, n).scene();
    for (auto _ : state)
        scene.run_updates();
    per_object(state, n);
}
BENCHMARK(UpdatePass)->Arg(1000);

// A whole frame of a scene holding N updating components and no bodies.
void FrameOfTickers(benchmark::State& state) {
    Rig rig;
    const int n = static_cast<int>(state.range(0));
    engine::Engine& e = with_tickers(rig, n).engine();
    for (auto _ : state)
        e.frame();
    per_object(state, n);
}
BENCHMARK(FrameOfTickers)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
