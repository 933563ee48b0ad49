// The field around the play: edge zones, side borders and clouds, on the real level scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/progress.hpp"
#include "level/ball.hpp"
#include "level/destoryer.hpp"
#include "level/sky.hpp"
#include "level/skyhandelar.hpp"
#include "level/tank_world.hpp"

namespace {

using tank_test::TankWorld;

// Objects spawned at these x positions overlap a zone from the start and needn't travel to it.
constexpr float kLeftZone = -3.8f, kRightZone = 3.8f;  // the edge zones' centres
// A cloud senses the zones at its trailing edge, 1.6 left of its centre.
constexpr float kCloudSense = 1.6f;

// For objects that have a body; the result is dereferenced unchecked.
engine::Body& body(engine::GameObject& o) {
    return *o.body();
}

// Each case is checked twice: once through the physics, for coins, and once by calling the zone's
// hook directly on a known velocity.
TEST(EdgeZones, CoinsArePushedBackIntoTheFieldAndOtherPickupsPassThrough) {
    struct Case {
        const char* what;
        const char* zone;
        float pushed;  // the x velocity the zone sets, 0 for none
    };
    // The push points towards the middle: positive x from the left zone, negative from the right.
    for (const Case& c : {Case{"coin", "edge_left", 2}, Case{"coin", "edge_right", -2},
                          Case{"coinball", "edge_left", 0}, Case{"coinball", "edge_right", 0},
                          Case{"pickup_freeze", "edge_left", 0}}) {
        SCOPED_TRACE(std::string(c.what) + " in " + c.zone);
        TankWorld w;
        w.load();
        engine::GameObject& zone = *w.scene().find(c.zone);
        // Placed at the zone's own x, so the overlap exists in the first frame.
        engine::GameObject& o = w.spawn(c.what, {zone.position().x, 2});
        w.frames(1);
        if (c.pushed != 0) {
            // Through the physics: the zone stands where its coins arrive.
            EXPECT_FLOAT_EQ(body(o).velocity().x, c.pushed);
        }
        // A known start shows that the zone sets the velocity rather than adding to it: in the
        // left zone a coin goes from 0.5 to 2, not 2.5, and its y speed drops to 0. Other pickups
        // keep both components.
        body(o).set_velocity({0.5f, 0.5f});
        zone.get<level::destoryer>()->on_trigger_enter(*o.get<engine::Collider>());
        if (c.pushed != 0)
            EXPECT_EQ(body(o).velocity(), (engine::Vec2{c.pushed, 0}));
        else
            EXPECT_EQ(body(o).velocity(), (engine::Vec2{0.5f, 0.5f}));
    }
}

TEST(EdgeZones, BulletsGoAtBothEdgesAndCloudsOnlyAtTheRight) {
    struct Case {
        const char* what;
        const char* tag;
        float x;
        bool removed;
    };
    // Clouds are spawned 1.6 to the right of a zone so that their sensing edge lies on its centre:
    // 3.8 + 1.6 = 5.4 on the right and -3.8 + 1.6 = -2.2 on the left.
    for (const Case& c :
         {Case{"bullet0", "bullet", kLeftZone, true}, Case{"bullet2", "bullet", kRightZone, true},
          Case{"cloud", "sky", kRightZone + kCloudSense, true},
          Case{"cloud", "sky", kLeftZone + kCloudSense, false}}) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.x));
        TankWorld w;
        w.store().set_int(core::keys::back, 3);  // no clouds of the spawner's own
        w.load();
        // Counted before the spawn, so the check after it depends only on the new object.
        std::size_t before = w.scene().count_tag(c.tag);
        auto o = engine::Ref<engine::GameObject>::to(&w.spawn(c.what, {c.x, 2}));
        w.frames(2);
        EXPECT_EQ(!o, c.removed);
        EXPECT_EQ(w.scene().count_tag(c.tag), before + (c.removed ? 0 : 1));
    }
}

TEST(SideBorders, AMovingBallIsHeldJustLeftOfEitherBorder) {
    struct Case {
        const char* border;
        bool moving;
        float x_after;
    };
    // The ball stands at 2.7 in every case, yet the left border puts it at -2.95. The new x
    // therefore comes from the border and not from where the ball was. A ball that isn't moving
    // stays put.
    for (const Case& c : {Case{"border_left", true, -2.95f}, Case{"border_right", true, 2.55f},
                          Case{"border_right", false, 2.7f}}) {
        SCOPED_TRACE(std::string(c.border) + (c.moving ? " moving" : " still"));
        TankWorld w;
        w.load();
        auto& b = *w.spawn("ball", {2.7f, 1}).get<level::ball>();
        b.catg = 2;
        b.numbers = 5;
        w.frames(1);
        // Set after the first frame, once the creation hook has run; the position is restored too,
        // because that frame may have moved the ball.
        b.move = c.moving;
        b.object().set_position({2.7f, 1});
        b.on_trigger_enter(*w.scene().find(c.border)->get<engine::Collider>());
        EXPECT_FLOAT_EQ(b.object().position().x, c.x_after);
        EXPECT_FLOAT_EQ(b.object().position().y, 1);
    }
}

// Backgrounds 1 and 4 use sprite 0, backgrounds 3 and 6 have no clouds, and the others tested use
// sprite 1, including 9.
TEST(Clouds, BackgroundsPickTheCloudSpriteOrHaveNone) {
    struct Case {
        int back;
        int clouds;  // after the first moment of the level
        std::size_t sprite;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 0, 0}, Case{4, 1, 0},
                          Case{5, 1, 1}, Case{6, 0, 0}, Case{9, 1, 1}}) {
        SCOPED_TRACE(c.back);
        TankWorld w;
        w.store().set_int(core::keys::back, c.back);
        w.load();
        auto& spawner = *w.scene().find_first<level::sky>();
        // Backgrounds without clouds still report 1 here, so levelnumber alone doesn't tell
        // whether clouds appear.
        EXPECT_EQ(spawner.levelnumber, c.back == 1 || c.back == 4 ? 0 : 1);
        std::vector<engine::GameObject*> clouds;
        w.scene().for_each_object([&](engine::GameObject& o) {
            if (o.tag == "sky" && !o.destroyed()) clouds.push_back(&o);
        });
        // An assertion that stops the test, since clouds[0] is read below.
        ASSERT_EQ(clouds.size(), static_cast<std::size_t>(c.clouds));
        if (c.clouds) {
            EXPECT_EQ(clouds[0]->get<engine::Sprite>()->image.path, spawner.skys[c.sprite].path);
        }
    }
}

TEST(Clouds, EachDriftsRightAtItsDrawnSpeedAndTheNextComesAfterTheDrawnWait) {
    TankWorld w;
    // The level starts with the spawner's first cloud: height, scale, tint, speed, wait.
    w.engine().random().script({4.5, 0.5, 3, 0.8, 5});
    w.load();
    // No value may be left over: the first cloud takes all five draws, which also fixes the order
    // the checks below rely on.
    EXPECT_FALSE(w.engine().random().scripted_pending());
    auto& spawner = *w.scene().find_first<level::sky>();
    engine::GameObject* cloud = nullptr;
    w.scene().for_each_object([&](engine::GameObject& o) {
        if (o.tag == "sky") cloud = &o;
    });
    ASSERT_NE(cloud, nullptr);
    // One frame of drift since it was made at the spawner.
    EXPECT_NEAR(cloud->position().x, spawner.object().position().x + 0.8f / 60, 1e-4f);
    EXPECT_FLOAT_EQ(cloud->position().y, 4.5f);
    EXPECT_EQ(cloud->local_scale(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(cloud->get<engine::Sprite>()->color, spawner.skycolors[3]);
    EXPECT_EQ(body(*cloud).velocity(), (engine::Vec2{0.8f, 0}));
    EXPECT_EQ(cloud->get<level::skyhandelar>(), nullptr);  // it removed itself

    // The wait runs in game time: a pause holds the next cloud back.
    w.engine().time().scale = 0;
    w.seconds(10);
    EXPECT_EQ(w.scene().count_tag("sky"), 1u);
    w.engine().time().scale = 1;
    // Just short of the 5 second wait, even with the frame already played; the 0.2 seconds added
    // below carry it past.
    w.seconds(4.9f);
    EXPECT_EQ(w.scene().count_tag("sky"), 1u);
    w.seconds(0.2f);
    EXPECT_EQ(w.scene().count_tag("sky"), 2u);
}

}  // namespace
