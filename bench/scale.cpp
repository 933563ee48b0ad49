// W1 at any load: its fire and its balls multiplied, run as a bare Box2D loop, as our engine
// with the bullets made kinematic Box2D bodies (the same work, so the engine's own overhead),
// and as the shipped engine with projectile bullets.
//
//   scale --variant bare|bare-new-first|box2d-bullets|engine --fire K --balls B --frames N
//
// prints one line: variant=V fire=K balls=B frames=N us_per_frame=X hits=H created=C live_mean=L
//
// --fire K fires K fans at each fan event and K rings at each ring event; fan j's tank runs
// 2*pi*j/K ahead of the first one, and ring j is centred where tank j stands at frame 0.
// --fire 0 fires nothing: the balls' own Box2D cost, which every way of sensing bullets shares.
// --balls B gives 12*B ball slots. At K = B = 1 this is W1 exactly (see README.md).
//
// bare-new-first is the bare loop with one change: a frame's dead balls are destroyed after
// all their replacements are made. Box2D hands a new body the broad-phase slot freed last,
// so a replacement then takes another body's freed slot rather than its own, as it does in
// the engine, where a dead ball is freed among the frame's dead bullets. Box2D's pair search
// walks the contacts of the pair's body with the higher slot, so this order alone costs it
// more at heavy fire: the variant is the control for box2d-bullets there.

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "w1_engine.hpp"

namespace {

using namespace w1;

struct Load {
    std::string variant;
    int fire = 1;
    int balls = 1;
    int frames = kFrames;
    int ball_slots() const { return kBallSlots * balls; }
};

struct Outcome {
    double sim_s = 0;
    long hits = 0;
    long created = 0;
    long live_sum = 0;
};

// W1's fire, K times over. The fans come first, then the rings, as in W1.
template <class Shoot>
void fire_scaled(int f, int k_count, Shoot&& shoot) {
    if (f % 3 != 0) return;
    constexpr double kDeg = std::numbers::pi / 180;
    auto phase = [&](int j) { return 2 * std::numbers::pi * j / k_count; };
    for (int j = 0; j < k_count; ++j) {
        const double tx = 2 * std::sin(f / 30.0 + phase(j));
        for (int k = 0; k < 10; ++k) {
            const double a = (25.0 - 5.0 * k) * kDeg;
            shoot(static_cast<float>(tx), -3.2f, static_cast<float>(12 * std::sin(a)),
                  static_cast<float>(12 * std::cos(a)));
        }
    }
    if (f % 15 != 0) return;
    for (int j = 0; j < k_count; ++j) {
        const float cx = static_cast<float>(2 * std::sin(phase(j)));
        for (int k = 0; k < 8; ++k) {
            const double a = 45.0 * k * kDeg;
            shoot(cx, 1.25f, static_cast<float>(12 * std::cos(a)),
                  static_cast<float>(12 * std::sin(a)));
        }
    }
}

// ---- bare: the reference loop, body for body as the peer program builds and destroys them --

enum Kind : std::uintptr_t { kBall = 1, kBullet = 2 };

struct Tag {  // stored in body user data
    Kind kind;
    int index;  // ball slot or bullet serial
};

struct BareBullet {
    b2Body* body;
    Tag* tag;
};

struct BareBall {
    b2Body* body;
    Tag tag;
    int hits;
    bool dead;
};

struct Listener : b2ContactListener {
    std::vector<std::pair<Tag*, Tag*>> begins;  // (bullet, ball)
    void BeginContact(b2Contact* c) override {
        auto* a = reinterpret_cast<Tag*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
        auto* b = reinterpret_cast<Tag*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
        if (!a || !b || a->kind == b->kind) return;
        if (a->kind == kBall) std::swap(a, b);
        begins.emplace_back(a, b);
    }
};

Outcome run_bare(const Load& load, bool new_first) {
    b2World world(b2Vec2(0.0f, -9.81f));
    Listener listener;
    world.SetContactListener(&listener);
    ParkMiller rng;

    b2CircleShape ball_shape;
    ball_shape.m_radius = kBallRadius;
    b2CircleShape bullet_shape;
    bullet_shape.m_radius = kBulletRadius;

    std::vector<BareBall> balls(load.ball_slots());
    auto make_ball = [&](int i, Launch l) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = b2(l.position);
        bd.linearVelocity = b2(l.velocity);
        balls[i].tag = Tag{kBall, i};
        bd.userData.pointer = reinterpret_cast<std::uintptr_t>(&balls[i].tag);
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = &ball_shape;
        fd.isSensor = true;
        fd.density = 1.0f;
        fd.filter.categoryBits = kBallCategory;
        fd.filter.maskBits = kBulletCategory;
        body->CreateFixture(&fd);
        balls[i].body = body;
        balls[i].hits = 0;
        balls[i].dead = false;
    };
    for (int i = 0; i < load.ball_slots(); ++i)
        make_ball(i, first_ball(rng));

    Outcome out;
    std::vector<BareBullet> bullets;
    bullets.reserve(1024);
    auto make_bullet = [&](float x, float y, float vx, float vy) {
        b2BodyDef bd;
        bd.type = b2_kinematicBody;
        bd.gravityScale = 0.0f;
        bd.position.Set(x, y);
        bd.linearVelocity.Set(vx, vy);
        Tag* tag = new Tag{kBullet, static_cast<int>(out.created)};
        bd.userData.pointer = reinterpret_cast<std::uintptr_t>(tag);
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = &bullet_shape;
        fd.isSensor = true;
        fd.density = 1.0f;
        fd.filter.categoryBits = kBulletCategory;
        fd.filter.maskBits = kBallCategory;
        body->CreateFixture(&fd);
        bullets.push_back(BareBullet{body, tag});
        ++out.created;
    };

    std::vector<bool> bullet_dead;  // by serial, grown on demand
    std::vector<b2Body*> replaced;  // dead balls already remade, with bare-new-first
    auto t0 = Clock::now();
    for (int f = 0; f < load.frames; ++f) {
        // 1. fire
        fire_scaled(f, load.fire, make_bullet);
        // 2. step
        listener.begins.clear();
        world.Step(kDt, 8, 3);
        // 3. hits, in report order
        if (bullet_dead.size() < static_cast<std::size_t>(out.created))
            bullet_dead.resize(out.created + 1024, false);
        for (auto& [bt, bl] : listener.begins) {
            if (bullet_dead[bt->index]) continue;
            BareBall& ball = balls[bl->index];
            if (ball.dead) continue;
            bullet_dead[bt->index] = true;
            ++out.hits;
            if (++ball.hits >= kHitsToDie) ball.dead = true;
        }
        // 4. leave, and destroy the dead bullets
        std::size_t w = 0;
        for (std::size_t r = 0; r < bullets.size(); ++r) {
            BareBullet& b = bullets[r];
            bool dead = bullet_dead[b.tag->index];
            if (!dead) dead = outside_field(vec(b.body->GetPosition()));
            if (dead) {
                world.DestroyBody(b.body);
                delete b.tag;
            } else {
                bullets[w++] = b;
            }
        }
        bullets.resize(w);
        // 5. respawn
        for (int i = 0; i < load.ball_slots(); ++i) {
            if (!balls[i].dead) continue;
            if (new_first)
                replaced.push_back(balls[i].body);
            else
                world.DestroyBody(balls[i].body);
            make_ball(i, respawned_ball(rng));
        }
        for (b2Body* b : replaced)
            world.DestroyBody(b);
        replaced.clear();
        // 6. bounce
        for (auto& ball : balls) {
            Vec2 v = vec(ball.body->GetLinearVelocity());
            if (bounce_ball(vec(ball.body->GetPosition()), v)) ball.body->SetLinearVelocity(b2(v));
        }
        // 7. count
        out.live_sum += static_cast<long>(bullets.size());
    }
    out.sim_s = seconds_since(t0);
    for (auto& b : bullets)
        delete b.tag;
    return out;
}

// ---- our engine, with either kind of bullet ---------------------------------------------------

Outcome run_engine(const Load& load, const char* bullet_template) {
    Rig rig;
    const engine::Template shot = rig.find(bullet_template);
    const engine::Template ball_t = rig.find("ball");
    ParkMiller rng;
    std::vector<engine::Ref<engine::GameObject>> balls(load.ball_slots());
    for (auto& b : balls)
        b = engine::Ref<engine::GameObject>::to(&rig.spawn(ball_t, first_ball(rng)));
    Outcome out;
    auto t0 = Clock::now();
    for (int f = 0; f < load.frames; ++f) {
        fire_scaled(f, load.fire, [&](float x, float y, float vx, float vy) {
            rig.spawn(shot, {{x, y}, {vx, vy}});
            ++out.created;
        });
        rig.engine().frame();
        for (auto& b : balls)
            if (!b)
                b = engine::Ref<engine::GameObject>::to(&rig.spawn(ball_t, respawned_ball(rng)));
        out.live_sum += static_cast<long>(rig.scene().count_tag("bullet"));
    }
    out.sim_s = seconds_since(t0);
    out.hits = rig.tally.hits;
    return out;
}

[[noreturn]] void usage(const std::string& bad) {
    std::fprintf(
        stderr,
        "scale: %s\nusage: scale --variant bare|bare-new-first|box2d-bullets|engine --fire K "
        "--balls B --frames N\n",
        bad.c_str());
    std::exit(2);
}

int count_value(std::string_view flag, const char* text, long least, long most) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < least || n > most)
        usage(std::string(flag) + " needs a whole number from " + std::to_string(least) + " to " +
              std::to_string(most));
    return static_cast<int>(n);
}

Load parse(int argc, char** argv) {
    Load load;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) usage("missing value after " + std::string(flag));
        const char* value = argv[++i];
        if (flag == "--variant") {
            load.variant = value;
            if (load.variant != "bare" && load.variant != "bare-new-first" &&
                load.variant != "box2d-bullets" && load.variant != "engine")
                usage("unknown variant " + load.variant);
        } else if (flag == "--fire") {
            load.fire = count_value(flag, value, 0, 1024);
        } else if (flag == "--balls") {
            load.balls = count_value(flag, value, 1, 1024);
        } else if (flag == "--frames") {
            load.frames = count_value(flag, value, 1, 1000000);
        } else {
            usage("unknown option " + std::string(flag));
        }
    }
    if (load.variant.empty()) usage("--variant is required");
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const Load load = parse(argc, argv);
    const Outcome out = load.variant == "bare"             ? run_bare(load, false)
                        : load.variant == "bare-new-first" ? run_bare(load, true)
                        : load.variant == "engine"         ? run_engine(load, "bullet")
                                                           : run_engine(load, "kinematic_bullet");
    std::printf(
        "variant=%s fire=%d balls=%d frames=%d us_per_frame=%.2f hits=%ld created=%ld "
        "live_mean=%.2f\n",
        load.variant.c_str(), load.fire, load.balls, load.frames, out.sim_s / load.frames * 1e6,
        out.hits, out.created, static_cast<double>(out.live_sum) / load.frames);
}
