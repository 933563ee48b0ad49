/*
 * Feeds balls into a level. The first press of the pointer starts one routine, which makes a ball
 * at either side about every five seconds until the bursts added up in limit reach the stored
 * levelvalue. For each ball, ballcreatnumbers picks the class and clears creat once the budget is
 * used up, then number_for_ball draws the number from the level and the upgrades.
 */
#include "level/ballmanger.hpp"

#include <array>

#include "core/progress.hpp"
#include "engine/engine.hpp"
#include "level/ball.hpp"
#include "level/player.hpp"

namespace level {

namespace {

// Bursts a ball of each size class yields with its children.
constexpr std::array<int, 3> kCost{7, 2, 1};

}  // namespace

void ballmanger::start() {
    total = 0;
    if (moveobj) moveobj->set_active(true);
    setfirerateorbps();
}

void ballmanger::setfirerateorbps() {
    const engine::Store& s = store();
    // Both divisions drop the remainder: power 1 at 4, power 0 at 25 and level 7 give 4 + 2 + 3 =
    // 9.
    minnumber = core::held(std::int64_t{s.get_int(core::key(core::keys::power, 1))} +
                           s.get_int(core::key(core::keys::power, 0)) / 10 +
                           s.get_int(core::keys::level) / 2);
}

void ballmanger::update() {
    if (!input().pointer().down || start_) return;
    start_routine(ballcreator());
    start_ = true;
    if (moveobj) moveobj->set_active(false);
}

engine::Routine ballmanger::ballcreator() {
    while (creat) {
        player* tank = player::p2(scene());
        if (!tank || !tank->stopmake) {
            ballmakfun(ball, random().range(0, 2) == 1 ? 7.0f : -7.0f);
            bool chance = random().range(0, 8) == 4;
            if (chance && store().get_int(core::keys::level) >= 4) {
                float x = random().range(0, 2) == 1 ? 7.0f : -7.0f;
                scene().instantiate(powerball, {x, 1.9f});
            }
            ++total;
        }
        co_await engine::wait_seconds(5);
    }
}

void ballmanger::ballcreatnumbers() {
    auto budget = [this] { return std::int64_t{store().get_int(core::keys::levelvalue)}; };
    // With a budget of 20, any class may come while limit is under 13, as even a cost of 7 then
    // stops at 19. From 13 to 18 only class 2 comes, and at 19 class 1 takes limit to 21, which
    // ends the making.
    if (limit < budget() - 7)
        ballctag = random().range(0, 3);
    else if (limit <= budget() - 2)
        ballctag = 2;
    else if (limit <= budget() - 1)
        ballctag = 1;
    if (ballctag >= 0 && ballctag < static_cast<int>(kCost.size())) limit += kCost[ballctag];
    if (limit >= budget()) creat = false;
}

int ballmanger::number_for_ball() {
    const engine::Store& s = store();
    int level = s.get_int(core::keys::level);
    if (total == 0) return level;
    // The bounds are taken on 64 bits: a stored level or upgrade near the 32-bit limit
    // (a damaged save) must not overflow them.
    auto draw = [this](std::int64_t lo, std::int64_t hi) {
        return random().range(core::held(lo), core::held(hi));
    };
    const std::int64_t l = level, m = minnumber;
    if (level == 1) return random().range(1, s.get_int(core::key(core::keys::power, 1)));
    if (level < 4) return draw(l, m + 3);
    if (level > minnumber) return draw(m, l + 5);
    if (minnumber > 5) return draw(m - 3, m + 15);
    // Reached only at level 4 or 5 with minnumber no higher than 5. Level 4 and minnumber 5 draw
    // from 2 to 9, as the upper bound is left out.
    return draw(l - 2, m + 5);
}

void ballmanger::ballmakfun(const engine::Template& balls, float pos) {
    // Must go first, as it sets ballctag. The call that clears creat still gets its ball.
    ballcreatnumbers();
    float y = random().range(-1.0f, 1.9f);
    engine::GameObject& made = scene().instantiate(balls, {pos, y});
    temp = engine::Ref<engine::GameObject>::to(&made);
    // Qualified because the field ball hides the class name here.
    if (level::ball* b = made.get<level::ball>()) {
        b->catg = ballctag;
        b->numbers = number_for_ball();
    }
}

void ballmanger::describe(engine::Describe<ballmanger>& d) {
    d.field("ball", &ballmanger::ball)
        .field("powerball", &ballmanger::powerball)
        .field("moveobj", &ballmanger::moveobj)
        .field("limit", &ballmanger::limit)
        .field("temp", &ballmanger::temp)
        .field("total", &ballmanger::total)
        .field("creat", &ballmanger::creat)
        .field("ballctag", &ballmanger::ballctag)
        .field("minnumber", &ballmanger::minnumber)
        .field("start", &ballmanger::start_)
        .op("setfirerateorbps", &ballmanger::setfirerateorbps)
        .op("ballcreatnumbers", &ballmanger::ballcreatnumbers);
}

}  // namespace level
