// Numbered balls, the spawner, gift balls and the floor, on the real level scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/progress.hpp"
#include "level/ball.hpp"
#include "level/ballmanger.hpp"
#include "level/giftball.hpp"
#include "level/levelhandler.hpp"
#include "level/platform.hpp"
#include "level/tank_world.hpp"

namespace {

using tank_test::TankWorld;

// Fixture for tests on one level scene. GoogleTest builds a new Field for each test, so w never
// carries state from one test to the next, though cases looped inside a test do share it. The
// scene isn't loaded here: each test calls w.load() itself, which lets it write the store first.
// Tests whose cases need separate runs make their own TankWorld per case and leave w unloaded.
class Field : public ::testing::Test {
protected:
    level::ballmanger& spawner() {
        auto* m = w.scene().find_first<level::ballmanger>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Looked up in the current scene on each call, so it needs a loaded level.
    level::levelhandler& controller() { return *level::levelhandler::l2(w.scene()); }
    // A ball created as the spawner creates one: public fields written before its creation
    // hook, which runs in the next frame.
    level::ball& ball_at(engine::Vec2 at, int catg, int numbers) {
        auto* b = w.spawn("ball", at).get<level::ball>();
        b->catg = catg;
        b->numbers = numbers;
        return *b;
    }
    // Objects already marked destroyed are skipped, so a ball that has just burst isn't counted
    // along with its children.
    std::vector<level::ball*> balls() {
        std::vector<level::ball*> out;
        for (auto* c : w.scene().components_of("ball"))
            if (!c->object().destroyed()) out.push_back(static_cast<level::ball*>(c));
        return out;
    }
    TankWorld w;
};

// One whole run of the spawner: the scripted draws, the class of each ball in order, and the limit
// reached at the end.
struct Schedule {
    std::vector<double> draws;  // the random class draws
    std::vector<int> classes;
    int total;
};

TEST_F(Field, SpawnerChargesClassesAgainstTheBudget) {
    // The totals fit a charge of 7, 2 and 1 for classes 0, 1 and 2, which is how many bursts each
    // yields once its children are counted (1 + 3 × 2, 1 + 1 and 1). The first case gives 7 + 6 ×
    // 1 + 2 = 15. There are fewer draws than balls, because the balls that follow the scripted
    // draws need none.
    const std::vector<Schedule> cases{
        {{0}, {0, 2, 2, 2, 2, 2, 2, 1}, 15},
        {{2, 2, 2, 0}, {2, 2, 2, 0, 2, 2, 2, 1}, 15},
        {{2, 2, 2, 2, 2, 2, 1}, {2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1}, 15},
    };
    for (const auto& c : cases) {
        TankWorld fresh;
        fresh.load();
        auto& m = *fresh.scene().find_first<level::ballmanger>();
        // The expected sequences hold only for this budget; the runs end at 15, one above it.
        ASSERT_EQ(fresh.store().get_int(core::keys::levelvalue), 14);
        // Scripted after load(), because loading makes the scene's first cloud from the same
        // random source and would use up these draws.
        for (double d : c.draws)
            fresh.engine().random().script(d);
        std::vector<int> seen;
        // The spawner clears creat itself once the budget is spent, which ends the loop.
        while (m.creat) {
            m.ballcreatnumbers();
            seen.push_back(m.ballctag);
        }
        EXPECT_EQ(seen, c.classes) << "first draw " << c.draws[0];
        EXPECT_EQ(m.limit, c.total);
    }
}

// Store values that shape a level, and the range of numbers its balls should then get.
struct Numbers {
    int power0, power1, level, minnumber, lo, hi;  // hi included
};

TEST_F(Field, LaterBallsDrawTheirNumbersFromTheLevelsRange) {
    // Each minnumber equals power1 + level / 2 + power0 / 10 in whole numbers: the first case
    // gives 3 + 4 + 2 = 9. The fourth case has a range of a single value.
    const std::vector<Numbers> cases{
        {25, 3, 8, 9, 6, 23}, {0, 1, 10, 6, 6, 14}, {0, 3, 4, 5, 2, 9},
        {10, 2, 1, 3, 1, 1},  {0, 5, 3, 6, 3, 8},
    };
    for (const auto& c : cases) {
        TankWorld fresh;
        // The store is filled before load(), since the spawner's minnumber is already checked
        // straight after it.
        fresh.store().set_int(core::key(core::keys::power, 0), c.power0);
        fresh.store().set_int(core::key(core::keys::power, 1), c.power1);
        fresh.store().set_int(core::keys::level, c.level);
        fresh.store().set_int(core::keys::levelvalue, 100000);
        fresh.load();
        auto& m = *fresh.scene().find_first<level::ballmanger>();
        EXPECT_EQ(m.minnumber, c.minnumber);
        // Marks the first ball as already made; otherwise the next one would carry the level
        // number instead of a drawn one.
        m.total = 1;
        std::set<int> seen;
        // The widest range here has 18 values. With even draws, the chance that 300 balls miss one
        // of them is under one in a million.
        for (int i = 0; i < 300; ++i) {
            m.ballmakfun(m.ball, 7);
            seen.insert(m.temp->get<level::ball>()->numbers);
            fresh.scene().destroy(*m.temp.get());
        }
        EXPECT_EQ(*seen.begin(), c.lo) << "level " << c.level;
        EXPECT_EQ(*seen.rbegin(), c.hi) << "level " << c.level;
        // With both ends matched, a full count proves there are no gaps: 6 to 23 must give 18
        // different numbers.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1));
    }
}

TEST_F(Field, TheFirstBallCarriesTheLevelNumber) {
    w.store().set_int(core::keys::level, 6);
    w.load();
    auto& m = spawner();
    m.ballmakfun(m.ball, -7);
    EXPECT_EQ(m.temp->get<level::ball>()->numbers, 6);
    EXPECT_EQ(m.temp->position().x, -7);
}

// The number a ball is given, the number it shows after its creation hook, and the children it
// leaves with the number each one gets.
struct Burst {
    int catg, given, shown, children, child_number;
};

TEST_F(Field, LargeNumbersHalveAndChildrenTakeHalfTheGivenNumber) {
    // A class 0 ball above 50 is halved, so 51 shows 25 while 50 stays; class 1 keeps its 80.
    // Children take half the given number, rounded down but at least 1: 51 gives 25, 3 gives 1,
    // and 1 gives 1 rather than 0.
    const std::vector<Burst> cases{
        {0, 51, 25, 3, 25}, {0, 50, 50, 3, 25}, {1, 80, 80, 1, 40},
        {1, 3, 3, 1, 1},    {1, 1, 1, 1, 1},    {2, 7, 7, 0, 0},
    };
    w.load();
    for (const auto& c : cases) {
        level::ball& b = ball_at({0, 3}, c.catg, c.given);
        w.frames(1);
        EXPECT_EQ(b.numbers, c.shown);
        EXPECT_EQ(b.digit, c.given);
        EXPECT_EQ(b.text->text, std::to_string(c.shown));
        // One hit is now enough to burst the ball. Its children must still get half of what was
        // given, not half of this 1.
        b.numbers = 1;
        // The children's offsets, one from each child's own range, then the coin count.
        const double offsets[] = {0.1, -0.1, 0};
        for (int i = 0; i < c.children; ++i)
            w.engine().random().script(offsets[i]);
        w.engine().random().script(2);
        // Coins from earlier cases are still in the scene, so only the increase is compared.
        std::size_t coins = w.scene().count_tag("coin");
        b.destoryobject();
        // The burst ball can still be read here; after the next frame b must not be used.
        EXPECT_TRUE(b.stop);
        auto children = balls();
        ASSERT_EQ(children.size(), static_cast<std::size_t>(c.children)) << "given " << c.given;
        for (auto* child : children) {
            EXPECT_EQ(child->catg, c.catg + 1);
            EXPECT_EQ(child->numbers, c.child_number);
        }
        EXPECT_EQ(w.scene().count_tag("coin"), coins + 2);
        w.frames(1);
        EXPECT_EQ(balls().size(), children.size());
        // The cases share one scene, so leftover children would be counted in the next case.
        for (auto* left : balls())
            w.scene().destroy(left->object());
        w.frames(1);
    }
}

TEST_F(Field, ABurstDropsUpToFourCoinsBelowFiftyAndUpToSevenFromIt) {
    struct Case {
        int given;
        int coins;      // the count drawn
        bool possible;  // whether that draw can come from the ball's range
    };
    // The pairs sit on the ends of both ranges: 49 allows 4 coins but not 5, and 50 allows 7 but
    // not 8.
    const std::vector<Case> cases{{1, 0, true},  {49, 4, true},  {49, 5, false},
                                  {50, 7, true}, {50, 8, false}, {120, 7, true}};
    w.load();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given) + " drawing " + std::to_string(c.coins));
        // Class 2 leaves no children, so the coin count is the only draw the burst makes.
        level::ball& b = ball_at({0, 3}, 2, c.given);
        w.frames(1);
        b.numbers = 1;
        w.engine().random().script(c.coins);
        std::size_t before = w.scene().count_tag("coin");
        if (!c.possible) {
            // A scripted value outside the requested range throws, which shows where the range
            // ends without sampling it.
            EXPECT_THROW(b.destoryobject(), std::logic_error);
            // The throw cut the burst short, so the ball is removed by hand before the next case.
            w.scene().destroy(b.object());
        } else {
            b.destoryobject();
            EXPECT_EQ(w.scene().count_tag("coin"), before + c.coins);
        }
        w.frames(1);
    }
}

TEST_F(Field, TheTintFollowsTheNumbersBand) {
    struct Case {
        int numbers;
        std::size_t band;
    };
    // Both sides of each limit: up to 10, 11 to 24, 25 to 49, and 50 upwards. Negative numbers
    // fall in the lowest band.
    const std::vector<Case> cases{{-3, 0}, {10, 0}, {11, 1}, {24, 1},
                                  {25, 2}, {49, 2}, {50, 3}, {5000, 3}};
    w.load();
    level::ball& b = ball_at({0, 3}, 1, 1);
    w.frames(1);
    ASSERT_EQ(b.modecolor.size(), 4u);
    for (const auto& c : cases) {
        b.numbers = c.numbers;
        w.frames(1);
        EXPECT_EQ(b.sp->color, b.modecolor[c.band]) << c.numbers;
    }
}

TEST_F(Field, TwoBulletsInOneFrameBurstABallOnce) {
    w.load();
    // A Ref turns false once its object is gone, where a plain reference would dangle.
    auto b = engine::Ref<engine::GameObject>::to(&ball_at({0, 3}, 2, 1).object());
    w.frames(1);
    int score = controller().score;
    auto& tank = w.tank();
    w.scene().instantiate(tank.bullet[0], {0, 3});
    w.scene().instantiate(tank.bullet[0], {0.05f, 3});
    w.frames(1);
    EXPECT_FALSE(b);
    EXPECT_EQ(controller().blast, 1);
    EXPECT_EQ(controller().score, score + 3);  // burst and its bullet 2, the other bullet 1
    EXPECT_EQ(w.scene().count_tag("bullet"), 0u);
}

TEST_F(Field, FreezeHoldsBallsInsideButNotTheGiftBall) {
    w.load();
    w.tank().freezepow = true;
    // The ball and the first gift ball share one spot, so only their kind can explain the
    // different outcome.
    level::ball& b = ball_at({2.3f, -2.5f}, 1, 5);
    auto& gift = *w.spawn("giftball", {2.3f, -2.5f}).get<level::giftball>();
    auto& far = *w.spawn("giftball", {2.6f, -2.5f}).get<level::giftball>();
    w.frames(1);
    EXPECT_NEAR(b.object().position().x, 2.249f, 1e-5f);
    EXPECT_FLOAT_EQ(b.object().position().y, -2);
    EXPECT_FLOAT_EQ(gift.object().position().x, 2.3f);
    EXPECT_FLOAT_EQ(gift.object().position().y, -2.5f);
    // Beyond the edge the gift ball is still pulled in.
    EXPECT_NEAR(far.object().position().x, 2.6f - 2.6f * 0.014f, 1e-5f);
    EXPECT_EQ(b.rb->velocity(), (engine::Vec2{0, 0}));
}

TEST_F(Field, AnyBallLeavingTheFloorEndsTheShake) {
    w.load();
    level::ball& large = ball_at({-1, 3}, 0, 5);
    level::ball& medium = ball_at({1, 3}, 1, 5);
    auto& gift = *w.spawn("giftball", {0, 3}).get<level::giftball>();
    w.frames(1);
    auto& floor = *w.scene().find_first<level::platform>();
    auto* camera = floor.camersek.get();
    ASSERT_NE(camera, nullptr);
    auto collider = [](engine::Component& c) -> engine::Collider& {
        return *c.get<engine::Collider>();
    };
    struct Step {
        engine::Component* who;
        bool enter;
        bool shaking;
    };
    // Only the class 0 ball starts the shake. The gift ball neither starts nor ends it, while the
    // class 1 ball ends it on leaving although it never started it. The order matters, as each
    // step begins from the state the last one left.
    const std::vector<Step> steps{
        {&medium, true, false},  {&large, true, true}, {&gift, true, true},    {&gift, false, true},
        {&medium, false, false}, {&large, true, true}, {&large, false, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].enter)
            floor.on_trigger_enter(collider(*steps[i].who));
        else
            floor.on_trigger_exit(collider(*steps[i].who));
        EXPECT_EQ(camera->get_bool("seak"), steps[i].shaking) << "step " << i;
    }
}

TEST_F(Field, AGiftBallReleasesOnePowerAtItsFinish) {
    w.store().set_int(core::keys::level, 4);
    w.load();
    // Both powers are zeroed before the gift ball's creation hook runs in the next frame.
    w.store().set_int(core::key(core::keys::power, 0), 0);
    w.store().set_int(core::key(core::keys::power, 1), 0);
    auto& gift = *w.spawn("giftball", {0, 3}).get<level::giftball>();
    w.frames(1);
    EXPECT_EQ(gift.finish, 4);
    EXPECT_EQ(gift.minpowers, 2);
    EXPECT_EQ(w.store().get_int(core::keys::minpowers), 2);
    auto pickups = [&] { return w.scene().count_tag("bpower") + w.scene().count_tag("ghost"); };
    // Two hits short of finish: the first bullet brings it to 3 and releases nothing. The next two
    // arrive in one frame, and only one of them may release a power.
    gift.total = 2;
    w.scene().instantiate(w.tank().bullet[0], {0, 3});
    w.frames(1);
    EXPECT_EQ(pickups(), 0u);
    // Picks the power to release; 1 is the ghost.
    w.engine().random().script({1});
    w.scene().instantiate(w.tank().bullet[0], {0, 3});
    w.scene().instantiate(w.tank().bullet[0], {0.05f, 3});
    w.frames(1);
    EXPECT_EQ(w.scene().count_tag("ghost"), 1u);
    EXPECT_EQ(pickups(), 1u);
    EXPECT_EQ(w.scene().count_tag("gball"), 0u);
}

}  // namespace
