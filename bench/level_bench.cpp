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

class Park {
public:
    double next() {
        s_ = s_ * 48271 % 2147483647;
        return static_cast<double>(s_) / 2147483647.0;
    }

private:
    std::uint64_t s_ = 20240601;
};

struct Tag {
    bool ball;
    int slot;  // ball slot, or -1
    bool dead = false;
    int hits = 0;
};

class BareW1 : public b2ContactListener {
public:
    BareW1() : world_(b2Vec2(0, -9.81f)) {
        world_.SetContactListener(this);
        for (int i = 0; i < 12; ++i)
            make_ball(i, true);
    }
    ~BareW1() override {
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            delete reinterpret_cast<Tag*>(b->GetUserData().pointer);
    }

    void frame(int f) {
        float tx = 2 * std::sin(f / 30.0f);
        if (f % 3 == 0)
            for (int k = 0; k < 10; ++k) {
                float a = (25.0f - 5.0f * k) * 3.1415927f / 180;
                shoot({tx, -3.2f}, {12 * std::sin(a), 12 * std::cos(a)});
            }
        if (f % 15 == 0)
            for (int k = 0; k < 8; ++k) {
                float a = 45.0f * k * 3.1415927f / 180;
                shoot({0, 1.25f}, {12 * std::cos(a), 12 * std::sin(a)});
            }
        world_.Step(1.0f / 60, 8, 3);
        for (auto [bullet, ball] : begins_) {
            Tag* bt = tag(bullet);
            Tag* bl = tag(ball);
            if (bt->dead || bl->dead) continue;
            bt->dead = true;
            if (++bl->hits >= 40) bl->dead = true;
        }
        begins_.clear();
        for (b2Body* b = world_.GetBodyList(); b;) {
            b2Body* next = b->GetNext();
            Tag* t = tag(b);
            b2Vec2 p = b->GetPosition();
            if (!t->ball && (p.x < -2.45f || p.x > 2.45f || p.y > 6 || p.y < -3.8f)) t->dead = true;
            if (t->dead && !t->ball) destroy(b);
            b = next;
        }
        for (int i = 0; i < 12; ++i)
            if (tag(balls_[i])->dead) {
                destroy(balls_[i]);
                make_ball(i, false);
            }
        for (b2Body* b : balls_) {
            b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
            if (p.y - 0.5f <= -3.8f && v.y < 0) v.y = 10;
            if ((p.x - 0.5f <= -2.45f && v.x < 0) || (p.x + 0.5f >= 2.45f && v.x > 0)) v.x = -v.x;
            b->SetLinearVelocity(v);
        }
    }

    void BeginContact(b2Contact* c) override {
        b2Body* a = c->GetFixtureA()->GetBody();
        b2Body* b = c->GetFixtureB()->GetBody();
        if (tag(a)->ball) std::swap(a, b);
        if (!tag(a)->ball && tag(b)->ball) begins_.push_back({a, b});
    }

private:
    static Tag* tag(b2Body* b) { return reinterpret_cast<Tag*>(b->GetUserData().pointer); }
    b2Body* circle(b2BodyType type, b2Vec2 at, b2Vec2 v, float r, std::uint16_t cat,
                   std::uint16_t mask, Tag* t) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.linearVelocity = v;
        def.allowSleep = false;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(t);
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = r;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        fd.filter.categoryBits = cat;
        fd.filter.maskBits = mask;
        body->CreateFixture(&fd);
        return body;
    }
    void shoot(b2Vec2 at, b2Vec2 v) {
        circle(b2_kinematicBody, at, v, 0.08f, 2, 1, new Tag{false, -1});
    }
    // Draws in the order of the workload: x, then y at the start only, then vx.
    void make_ball(int i, bool at_start) {
        float x = -1.95f + 3.9f * static_cast<float>(rng_.next());
        float y = at_start ? -1 + 5 * static_cast<float>(rng_.next()) : 4;
        float vx = -1.5f + 3 * static_cast<float>(rng_.next());
        balls_[i] = circle(b2_dynamicBody, {x, y}, {vx, 0}, 0.5f, 1, 2, new Tag{true, i});
    }
    void destroy(b2Body* b) {
        delete tag(b);
        world_.DestroyBody(b);
    }

    b2World world_;
    Park rng_;
    b2Body* balls_[12] = {};
    std::vector<std::pair<b2Body*, b2Body*>> begins_;
};

double bare_median_us() {
    BareW1 w1;
    std::vector<double> t(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        auto t0 = Clock::now();
        w1.frame(f);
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
    Park rng;
    for (int i = 0; i < 12; ++i) {
        float x = -1.95f + 3.9f * static_cast<float>(rng.next());
        float y = -1 + 5 * static_cast<float>(rng.next());
        auto* b = scene.instantiate(ball, {x, y}).get<level::ball>();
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
