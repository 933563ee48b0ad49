// The four timed powers, the pickups the tank catches and the coin-ball reward.
#include <gmock/gmock.h>

#include <set>

#include "core/powers.hpp"
#include "core/progress.hpp"
#include "tank_world.hpp"

namespace {

using level::player;
using tank_test::TankWorld;

// One row for each timed power. The member pointers let a single test body start any of the four
// and read its flag, which is true while the power runs. Rows must stand in the order of
// core::powers and carry the same names, because a power's id is used as the index into both
// tables.
struct Power {
    const char* name;
    void (player::*start)();
    bool player::*flag;
    const char* pickup;  // template of its pickup
};
const Power kPowers[] = {
    {"three-bullet", &player::threebulletspw, &player::bpower, "pickup_bpower"},
    {"ghost", &player::ghotpw, &player::ghoste, "pickup_ghost"},
    {"freeze", &player::frezzepw, &player::freezepow, "pickup_freeze"},
    {"round-bullet", &player::roundbulletpw, &player::roundbullet, "pickup_mbullets"},
};

// Counts by the component's registered name, so it gives 0 once the turret has left the scene.
std::size_t turrets(TankWorld& w) {
    return w.scene().components_of("rounbulletpower").size();
}

TEST(TankPowers, AFreshPowerRunsSixteenSecondsAndEachExtensionFifteenMore) {
    struct Case {
        int extensions;  // each given 5 s after the start
        float ends;      // seconds after the start
    };
    // The first start gives 16 s and each further one adds 15 to the end: 16, 31, 46. Starting the
    // clock afresh at 5 s would end at 21 instead. Two extensions given in the same frame must
    // both count.
    for (const Power& p : kPowers)
        for (const Case& c : {Case{0, 16}, Case{1, 31}, Case{2, 46}}) {
            SCOPED_TRACE(std::string(p.name) + " extended " + std::to_string(c.extensions));
            TankWorld w;
            w.load();
            (w.tank().*p.start)();
            w.seconds(5);
            for (int i = 0; i < c.extensions; ++i)
                (w.tank().*p.start)();
            // The 5 s already run are taken off, which stops the clock 0.1 s before the end. With
            // one extension that is 5 + 25.9 = 30.9 s, and the 0.2 s below lead to 31.1.
            w.seconds(c.ends - 5 - 0.1f);
            EXPECT_TRUE(w.tank().*p.flag);
            if (p.flag == &player::ghoste) {
                EXPECT_EQ(w.tank().tanktire[0]->color, w.tank().ghostcolor);
            }
            if (p.flag == &player::roundbullet) {
                // An extension must keep the turret already there and not add a second.
                EXPECT_EQ(turrets(w), 1u);
            }
            w.seconds(0.2f);
            EXPECT_FALSE(w.tank().*p.flag);
            if (p.flag == &player::ghoste) {
                EXPECT_EQ(w.tank().tanktire[0]->color, engine::Color::white());
            }
            if (p.flag == &player::roundbullet) {
                // The flag drops first; the turret is given one more frame to leave the scene.
                w.frames(1);
                EXPECT_EQ(turrets(w), 0u);
            }
        }
}

TEST(TankPowers, AfterAPowerEndsTheNextStartBeginsAFreshRun) {
    TankWorld w;
    w.load();
    w.tank().frezzepw();
    // One second past the end of the first run, so the next start cannot count as an extension.
    w.seconds(17);
    ASSERT_FALSE(w.tank().freezepow);
    w.tank().frezzepw();
    // Still running at 15.9 s and over by 16.1: a full 16 s, not the 15 of an extension.
    w.seconds(15.9f);
    EXPECT_TRUE(w.tank().freezepow);
    w.seconds(0.2f);
    EXPECT_FALSE(w.tank().freezepow);
}

TEST(TankPowers, CaughtPickupsStartTheirPowerAndAreTaken) {
    for (const Power& p : kPowers) {
        SCOPED_TRACE(p.name);
        TankWorld w;
        w.load();
        // Held by a Ref and not a plain reference, because the pickup is destroyed during the
        // frames below and the Ref then tests false.
        auto pickup = engine::Ref<engine::GameObject>::to(&w.spawn(p.pickup, {0, -3.1f}));
        w.frames(3);
        EXPECT_TRUE(w.tank().*p.flag);
        EXPECT_FALSE(pickup) << "the pickup is destroyed";
    }
}

// The game's table of powers is the one the stock buttons, the gift and the pickups read: each
// id starts its own power and no other, and an id past the table starts none.
TEST(TankPowers, EachPowerIdStartsItsOwnPowerOnly) {
    // Both tables are read below with the same index, so their lengths must agree before the loop
    // begins.
    ASSERT_EQ(std::size(kPowers), std::size(core::powers));
    // Runs one past the last id on purpose: no row equals that id, so every flag must stay false.
    for (int id = 0; id <= core::power_count; ++id) {
        SCOPED_TRACE(id);
        TankWorld w;
        w.load();
        w.tank().startpower(id);
        for (int other = 0; other < core::power_count; ++other) {
            EXPECT_EQ(core::powers[other].name, kPowers[other].name);
            EXPECT_EQ(w.tank().*kPowers[other].flag, other == id);
        }
    }
}

TEST(TankPowers, ACoinAddsOneAndSoundsOnTheTank) {
    TankWorld w;
    w.store().set_string("coi", "41");
    w.load();
    w.spawn("coin", {0, -3.1f});
    bool heard = false;
    for (int f = 0; f < 3; ++f) {
        w.frames(1);
        // Gathered after each frame, since a sound heard in one need not be listed in the next.
        // The source must be the tank, not the coin.
        for (auto& s : w.engine().sounds())
            heard = heard || (s.clip == "sounds/coin.wav" && s.volume == 1 &&
                              s.source == w.tank().object().id());
    }
    EXPECT_EQ(w.store().get_string("coi"), "42");
    EXPECT_TRUE(heard);
}

TEST(TankPowers, CoinBallRewardStaysWithinItsBounds) {
    struct Case {
        int price1;
        int low, high;  // inclusive
    };
    // The reward lies between 25 and one below price1: 28 gives 25 to 27 and 5000 gives up to
    // 4999. At 26 and below nothing but 25 is left, even for a price of 0.
    for (const Case& c : {Case{0, 25, 25}, Case{25, 25, 25}, Case{26, 25, 25}, Case{28, 25, 27},
                          Case{5000, 25, 4999}}) {
        SCOPED_TRACE(c.price1);
        TankWorld w;
        w.store().set_string("coi", "0");
        w.store().set_int("price1", c.price1);
        w.load();
        std::set<std::int64_t> rewards;
        for (int i = 0; i < 12; ++i) {
            // The balance grows from ball to ball, so each reward is the difference across its own
            // catch.
            std::int64_t before = *core::read_balance(w.store());
            w.spawn("coinball", {0, -3.1f});
            w.frames(3);
            std::int64_t r = *core::read_balance(w.store()) - before;
            EXPECT_GE(r, c.low);
            EXPECT_LE(r, c.high);
            rewards.insert(r);
        }
        // Only price 28 has a range this narrow, 27 - 25 = 2, so its twelve balls are expected to
        // bring up all three values.
        if (c.high - c.low == 2) {
            EXPECT_EQ(rewards.size(), 3u) << "every value can come up";
        }
    }
}

}  // namespace
