/*
 * Holds the numbers and rules that both sides of the comparison share: where balls and bullets
 * start, when shots are fired, what turns a ball and how outputs are counted. The rules work on
 * plain positions and velocities, so they serve a Box2D body and an engine component alike. In the
 * bare loop a frame fires, steps the world, applies the overlaps its contact callback recorded,
 * destroys what was marked, refills the ball slots, bounces the balls and counts live bullets. The
 * random generator is one running sequence, so the order of draws must not change.
 */
#pragma once
// The W1 "heavy fire" workload (README.md beside this file) as plain functions and a bare
// Box2D loop, for the benchmarks that compare our engine with it.

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/math.hpp"

namespace w1 {

using engine::Vec2;

constexpr int kFrames = 3600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kLeft = -2.45f, kRight = 2.45f, kFloor = -3.8f, kCeiling = 6.0f;
constexpr float kBallRadius = 0.5f, kBulletRadius = 0.08f;
constexpr int kBallSlots = 12;
constexpr int kHitsToDie = 40;
// Separate bits: each kind's mask names the other's category, so balls never pair with balls nor
// bullets with bullets.
constexpr std::uint16_t kBallCategory = 1, kBulletCategory = 2;

// Park-Miller "minimal standard" with multiplier 48271.
class ParkMiller {
public:
    // The state stays below 2^31 and the multiplier below 2^16, so the product fits 64 bits. The
    // modulus is prime, so the state never turns to 0 and each result lies strictly between 0 and
    // 1. From the seed, the first step gives 2076475133, a draw of about 0.967.
    double next() {
        s_ = s_ * 48271 % 2147483647;
        return static_cast<double>(s_) / 2147483647.0;
    }

private:
    std::uint64_t s_ = 20240601;
};

struct Launch {
    Vec2 position, velocity;
};

// The draws are separate statements: their order is part of the workload.
Launch first_ball(ParkMiller& r) {
    // Within 1.95 of the middle, the field's half width less the ball's radius, so no ball starts
    // against a wall.
    double x = -1.95 + 3.9 * r.next();
    double y = -1 + 5 * r.next();
    double vx = -1.5 + 3 * r.next();
    return {{static_cast<float>(x), static_cast<float>(y)}, {static_cast<float>(vx), 0}};
}

Launch respawned_ball(ParkMiller& r) {
    double x = -1.95 + 3.9 * r.next();
    double vx = -1.5 + 3 * r.next();
    return {{static_cast<float>(x), 4}, {static_cast<float>(vx), 0}};
}

// Every third frame a fan of ten from the tank; every fifteenth also a ring of eight.
template <class Shoot>
void fire(int f, Shoot&& shoot) {
    // Every multiple of 15 is also one of 3, so ring frames get past this test. Fifteen frames
    // thus fire five fans and one ring, 58 bullets, and the whole run 13,920.
    if (f % 3 != 0) return;
    constexpr double kDeg = std::numbers::pi / 180;
    const double tx = 2 * std::sin(f / 30.0);
    for (int k = 0; k < 10; ++k) {
        // Measured from straight up, hence sin for x and cos for y: 25 degrees to the right at k =
        // 0, 0 at k = 5, 20 to the left at k = 9.
        const double a = (25 - 5 * k) * kDeg;
        shoot(Launch{{static_cast<float>(tx), -3.2f},
                     {static_cast<float>(12 * std::sin(a)), static_cast<float>(12 * std::cos(a))}});
    }
    if (f % 15 != 0) return;
    for (int k = 0; k < 8; ++k) {
        const double a = 45 * k * kDeg;
        shoot(Launch{{0, 1.25f},
                     {static_cast<float>(12 * std::cos(a)), static_cast<float>(12 * std::sin(a))}});
    }
}

bool outside_field(Vec2 p) {
    return p.x < kLeft || p.x > kRight || p.y > kCeiling || p.y < kFloor;
}

// A ball jumps off the floor and turns at the side walls. False when nothing changes.
bool bounce_ball(Vec2 p, Vec2& v) {
    bool changed = false;
    // The sign test keeps a ball that is still low on its way up from being launched again. The
    // wall test below needs it too, or a ball still past the wall would flip back into it.
    if (p.y - kBallRadius <= kFloor && v.y < 0) {
        v.y = 10;
        changed = true;
    }
    if ((p.x - kBallRadius <= kLeft && v.x < 0) || (p.x + kBallRadius >= kRight && v.x > 0)) {
        v.x = -v.x;
        changed = true;
    }
    return changed;
}

// The heavier load's sensors turn back at the field's edges. False when nothing changes.
bool turn_drifter(Vec2 p, Vec2& v) {
    bool turn_x = (p.x < kLeft && v.x < 0) || (p.x > kRight && v.x > 0);
    bool turn_y = (p.y < kFloor && v.y < 0) || (p.y > kCeiling && v.y > 0);
    if (turn_x) v.x = -v.x;
    if (turn_y) v.y = -v.y;
    return turn_x || turn_y;
}

struct W1Result {
    double sim_s = 0;
    int created = 0;
    int hits = 0;
    int balls_destroyed = 0;
    double mean_live = 0;
    int peak_live = 0;

    void count_live(int live) {
        // Each frame adds its share, so mean_live is the mean only after all kFrames frames.
        mean_live += static_cast<double>(live) / kFrames;
        peak_live = std::max(peak_live, live);
    }
    bool same_outputs(const W1Result& o) const {
        return created == o.created && hits == o.hits && balls_destroyed == o.balls_destroyed &&
               mean_live == o.mean_live && peak_live == o.peak_live;
    }
};

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

b2Vec2 b2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 vec(const b2Vec2& v) {
    return {v.x, v.y};
}

// ---- bare Box2D --------------------------------------------------------------------------

b2Body* bare_circle(b2World& world, b2BodyType type, Launch at, float radius,
                    std::uint16_t category, std::uint16_t mask, std::uintptr_t user) {
    b2BodyDef def;
    def.type = type;
    def.position = b2(at.position);
    def.linearVelocity = b2(at.velocity);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    // As sensors the fixtures report overlaps but push nothing, which leaves all bouncing to
    // bounce_ball.
    fd.isSensor = true;
    fd.density = 1;
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    fd.userData.pointer = user;
    body->CreateFixture(&fd);
    return body;
}

// Records begin-overlaps (bullet index, ball slot) during a step, for after it.
class BareW1 final : public b2ContactListener {
public:
    BareW1() {
        world_.SetContactListener(this);
        for (int i = 0; i < kBallSlots; ++i)
            make_ball(i, first_ball(rng_));
    }

    W1Result run() {
        W1Result r;
        auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            frame(f, r);
        r.sim_s = seconds_since(t0);
        return r;
    }

    // One frame f of the workload, its outputs added to r.
    void frame(int f, W1Result& r) {
        fire(f, [&](Launch l) {
            make_bullet(l);
            ++r.created;
        });
        world_.Step(kDt, 8, 3);
        // A bullet may touch two balls in one step: the first recorded takes the hit, and the dead
        // flags skip the rest. They also keep a body from being marked, and so destroyed, twice.
        for (auto [shot, slot] : begins_) {
            Ball& ball = balls_[slot];
            if (shots_[shot].dead || ball.dead) continue;
            kill(shots_[shot].dead, shots_[shot].body);
            ++r.hits;
            if (++ball.hits >= kHitsToDie) {
                kill(ball.dead, ball.body);
                ++r.balls_destroyed;
            }
        }
        begins_.clear();
        for (std::uint32_t i : live_)
            if (!shots_[i].dead && outside_field(vec(shots_[i].body->GetPosition())))
                kill(shots_[i].dead, shots_[i].body);
        // Bodies go in the order they were marked, as the engine's end of frame does.
        for (b2Body* b : doomed_)
            world_.DestroyBody(b);
        doomed_.clear();
        // Indices return to free_ only now, when begins_ and the bodies are done with, so an index
        // never means two bullets within a frame. The rest keep their creation order.
        std::erase_if(live_, [&](std::uint32_t i) {
            if (!shots_[i].dead) return false;
            free_.push_back(i);
            return true;
        });
        // Slot order fixes the draws, and every slot has a living body again before the bounce
        // loop reads them.
        for (int i = 0; i < kBallSlots; ++i)
            if (balls_[i].dead) make_ball(i, respawned_ball(rng_));
        for (Ball& ball : balls_) {
            Vec2 v = vec(ball.body->GetLinearVelocity());
            if (bounce_ball(vec(ball.body->GetPosition()), v)) ball.body->SetLinearVelocity(b2(v));
        }
        r.count_live(static_cast<int>(live_.size()));
    }

    void BeginContact(b2Contact* c) override {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        // Either fixture may come first. The filter pairs only a ball with a bullet, so after the
        // swap a is the bullet and b the ball.
        if (a->GetFilterData().categoryBits == kBallCategory) std::swap(a, b);
        begins_.push_back({static_cast<std::uint32_t>(a->GetUserData().pointer),
                           static_cast<int>(b->GetUserData().pointer)});
    }

private:
    struct Ball {
        b2Body* body = nullptr;
        int hits = 0;
        bool dead = false;
    };
    struct Shot {
        b2Body* body = nullptr;
        bool dead = false;
    };
    struct Begin {
        std::uint32_t shot;
        int slot;
    };

    void make_ball(int slot, Launch l) {
        // Replacing the whole entry also sets hits back to 0 and dead to false.
        balls_[slot] = {bare_circle(world_, b2_dynamicBody, l, kBallRadius, kBallCategory,
                                    kBulletCategory, static_cast<std::uintptr_t>(slot))};
    }
    void make_bullet(Launch l) {
        std::uint32_t i;
        if (free_.empty()) {
            i = static_cast<std::uint32_t>(shots_.size());
            shots_.emplace_back();
        } else {
            i = free_.back();
            free_.pop_back();
        }
        shots_[i] = {bare_circle(world_, b2_kinematicBody, l, kBulletRadius, kBulletCategory,
                                 kBallCategory, i)};
        live_.push_back(i);
    }
    // Only marks: the body must live on until frame() has finished with the contacts and the
    // positions. Call it once per body.
    void kill(bool& dead, b2Body* body) {
        dead = true;
        doomed_.push_back(body);
    }

    b2World world_{b2Vec2(0, -9.81f)};
    ParkMiller rng_;
    std::array<Ball, kBallSlots> balls_;
    std::vector<Shot> shots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> live_;  // creation order
    std::vector<Begin> begins_;
    std::vector<b2Body*> doomed_;
};

}  // namespace w1
