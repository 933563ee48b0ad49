// The level controller: progress in single precision, level-up rewards and its buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/progress.hpp"
#include "engine/describe.hpp"
#include "level/bullet.hpp"
#include "level/levelhandler.hpp"
#include "level/tank_world.hpp"

namespace {

using tank_test::TankWorld;

// Looked up on each call because a scene load replaces the controller. A reference taken before a
// restart belongs to the old scene.
level::levelhandler& controller(TankWorld& w) {
    return *level::levelhandler::l2(w.scene());
}

// The bursts played against a level's target, with the stored percentage as text so that its exact
// float value is compared.
struct Progress {
    int levelvalue, bursts;
    std::string comp;
    bool complete;
};

TEST(LevelController, CompletionIsKeptInSinglePrecision) {
    // The 106 of 200 case separates the ways of computing: 0.53 in single precision is slightly
    // low, and times 100 it rounds to 52.999996, where double precision would show 53. Bursts
    // beyond the target leave the value at 100, as 16 of 14 shows.
    const std::vector<Progress> cases{
        {14, 13, "92.85714", false},    {14, 14, "100", true},      {14, 16, "100", true},
        {200, 106, "52.999996", false}, {17, 1, "5.882353", false},
    };
    for (const auto& c : cases) {
        TankWorld w;
        w.store().set_int(core::keys::levelvalue, c.levelvalue);
        w.load();
        // Reports bursts straight to the controller, so no balls are needed.
        for (int i = 0; i < c.bursts; ++i)
            controller(w).ballblast();
        EXPECT_EQ(engine::shortest_text(w.store().get_float(core::keys::comp)), c.comp)
            << c.bursts << " of " << c.levelvalue;
        EXPECT_EQ(controller(w).levelcomplete, c.complete);
    }
}

TEST(LevelController, AFreshStoreStartsTheFirstLevel) {
    TankWorld w;
    w.load();
    auto& l = controller(w);
    EXPECT_EQ(w.store().get_int(core::keys::level), 1);
    EXPECT_EQ(w.store().get_int(core::keys::levelvalue), 14);
    // The two labels show the current level and the next one.
    EXPECT_EQ(l.leve1->text, "1");
    EXPECT_EQ(l.level2->text, "2");
    EXPECT_EQ(l.levelpro->value(), 0);
    EXPECT_FALSE(l.win->active_self());
}

// One finished level: the stored once value, the scripted draws in the order they are taken, and
// the coins and effect expected.
struct Reward {
    int once;
    std::vector<double> draws;  // coin reward (when due), then the gift chance
    int coin_after;
    bool coin_effect;
};

TEST(LevelController, TheCoinRewardNeedsARunWithoutAContinue) {
    // Both ends of the reward draw (50 up to price0 300, excluded), and no draw after a continue.
    const std::vector<Reward> cases{
        {0, {50, 0}, 150, true}, {0, {299, 4}, 399, true}, {1, {0}, 100, false}};
    for (const auto& c : cases) {
        TankWorld w;
        w.store().set_int(core::keys::coin, 100);
        w.store().set_int(core::key(core::keys::price, 0), 300);
        w.store().set_int(core::key(core::keys::power, 0), 10);
        // Deliberately different from coin: the reward goes to coin, and this text must come out
        // unchanged.
        w.store().set_string(core::keys::coi, "40");
        w.load();
        // Written after load(), so this is the value in force when the level ends.
        w.store().set_int(core::keys::once, c.once);
        auto& l = controller(w);
        for (double d : c.draws)
            w.engine().random().script(d);
        // Level 1 needs 14 bursts, and the last of them triggers the level-up.
        for (int i = 0; i < 14; ++i)
            l.ballblast();
        EXPECT_TRUE(l.levelcomplete);
        EXPECT_EQ(w.store().get_int(core::keys::coin), c.coin_after) << "once " << c.once;
        EXPECT_EQ(l.particals[2]->active_self(), c.coin_effect);
        EXPECT_EQ(w.store().get_string(core::keys::coi), "40");
        EXPECT_EQ(w.store().get_int(core::keys::level), 2);
        EXPECT_EQ(w.store().get_int(core::keys::levelvalue), 17);
        EXPECT_EQ(w.store().get_int(core::key(core::keys::power, 0)), 12);
        EXPECT_TRUE(w.tank().stopmake);
        EXPECT_FALSE(l.powergift->active_self());
        // A second run with the bar still full raises nothing.
        l.levelup();
        EXPECT_EQ(w.store().get_int(core::keys::level), 2);
    }
}

TEST(LevelController, OneLevelInFiveGiftsAPower) {
    // Every outcome of the one-in-five draw, the top one included, so a narrower draw fails.
    for (int chance : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(chance);
        TankWorld w;
        w.load();
        // With once set there is no coin draw, so the scripted chance is the first value taken.
        w.store().set_int(core::keys::once, 1);
        auto& l = controller(w);
        w.engine().random().script(chance);
        // The second draw is scripted only when a gift is due; in the other cases it would stay
        // unused and fail the pending check below.
        if (chance == 1) w.engine().random().script(3);  // the power, the last of four
        for (int i = 0; i < 14; ++i)
            l.ballblast();
        EXPECT_FALSE(w.engine().random().scripted_pending());
        EXPECT_EQ(l.powergift->active_self(), chance == 1);
        EXPECT_EQ(w.store().get_int(core::key(core::keys::powersqty, 3)), chance == 1 ? 1 : 0);
        if (chance != 1) continue;
        EXPECT_EQ(l.powergiftimg->image.path, "sprites/icons/power3.svg");
        l.collectbutton();
        EXPECT_FALSE(l.powergift->active_self());
    }
}

// Notes the clock and the bullet's position, pauses, and checks that neither changes; after
// resuming, the clock, the bullet and the protection must all move on.
TEST(LevelController, PauseHoldsTheClockRoutinesAndBulletsAndResumeLetsThemGo) {
    TankWorld w;
    w.load();
    auto& l = controller(w);
    w.tank().playercontinue();  // five seconds of protection, a timed routine
    // Held through a Ref so the test can tell whether the bullet still exists.
    auto shot = engine::Ref<engine::GameObject>::to(&w.scene().instantiate(
        w.tank().bullet[0], {0, -1}, engine::Quat{0, 1, 0, 0}));  // straight up
    w.frames(1);
    ASSERT_TRUE(shot);
    const float clock = w.engine().time().now();
    const engine::Vec2 at = shot->position();

    l.pushbutton();
    EXPECT_EQ(w.engine().time().scale, 0);
    EXPECT_TRUE(l.pushmenu->active_self());
    // Twice the length of the protection, so a routine that ignored the pause would have ended it.
    w.seconds(10);
    EXPECT_EQ(w.engine().time().now(), clock);
    EXPECT_EQ(shot->position(), at);
    EXPECT_FALSE(shot->get<level::bullet>()->removed());  // its tenth of a second waits too
    EXPECT_TRUE(w.tank().respowen);

    l.resumebutton();
    EXPECT_EQ(w.engine().time().scale, 1);
    EXPECT_FALSE(l.pushmenu->active_self());
    w.frames(1);
    EXPECT_GT(w.engine().time().now(), clock);
    EXPECT_GT(shot->position().y, at.y);
    // Together with the frames played around the pause, this passes the five seconds of
    // protection.
    w.seconds(5);
    EXPECT_FALSE(w.tank().respowen);
}

TEST(LevelController, RestartKeepsTheRunsScore) {
    TankWorld w;
    w.load();
    auto& l = controller(w);
    l.scoreincrement();
    l.scoreincrement();
    l.restartbutton();
    // The restart takes effect in later frames, so the controller is fetched again afterwards
    // instead of using l.
    w.frames(2);
    EXPECT_EQ(controller(w).score, 2);
    EXPECT_EQ(controller(w).scoretext->text, "0");  // the label waits for the next point
}

// Each way out starts from a paused level, where the scale is 0, so a scale of 1 afterwards means
// something set it again.
TEST(LevelController, TheTimeScaleAfterLeavingAPausedLevel) {
    struct Case {
        const char* way;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*leave)(level::levelhandler&);
        int scene;
        float scale;
    };
    const std::vector<Case> cases{
        {"home", [](level::levelhandler& l) { l.homeutton(); }, core::scenes::main_menu, 1},
        {"restart", [](level::levelhandler& l) { l.restartbutton(); }, core::scenes::level, 1},
        // The scene-index button keeps the pause; only the level scene sets the scale again.
        {"scene button to the menu", [](level::levelhandler& l) { l.loadsences(0); },
         core::scenes::main_menu, 0},
        {"scene button to the level", [](level::levelhandler& l) { l.loadsences(1); },
         core::scenes::level, 1},
        {"win panel", [](level::levelhandler& l) { l.okbutton(); }, core::scenes::level, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TankWorld w;
        w.load();
        controller(w).pushbutton();
        c.leave(controller(w));
        w.frames(2);
        EXPECT_EQ(w.engine().scene_index(), c.scene);
        EXPECT_EQ(w.engine().time().scale, c.scale);
    }
}

TEST(LevelController, LabelsFollowTheStoreEveryFrameAndAnUnreadableBalanceKeepsItsText) {
    struct Step {
        const char* coi;
        int life;
        const char* coin_label;
    };
    // The steps run in order on one scene, since a damaged balance shows what the step before
    // left: "lots" keeps 25, and "12x" keeps 1.23 K and isn't read as 12. The life label follows
    // its own key throughout, whatever the balance holds.
    const std::vector<Step> steps{
        {"", 3, "0"},                              // never seeded: the scene's text stays
        {"25", 2, "25"},       {"lots", 1, "25"},  // damaged: the last balance shown stays
        {"1234", 0, "1.23 K"}, {"12x", 5, "1.23 K"},
    };
    TankWorld w;
    w.load();
    auto& l = controller(w);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.coi);
        w.store().set_string(core::keys::coi, step.coi);
        w.store().set_int(core::keys::life, step.life);
        w.frames(1);
        EXPECT_EQ(l.coin->text, step.coin_label);
        EXPECT_EQ(l.lifetext->text, std::to_string(step.life));
    }
}

TEST(LevelController, ARewardAfterTheLevelIsGoneDoesNothing) {
    TankWorld w;
    w.load();
    // Belongs to the game's services and not to the scene, so it stays usable after the level is
    // gone.
    auto& video = w.game.services().ads().rewarded_video();
    w.frames(60);  // the video loads
    ASSERT_TRUE(video.is_loaded());
    // Put on top of the tank so that the two collide and the run stops.
    w.spawn("ball", w.tank().object().position());
    w.frames(2);
    controller(w).showrewadads();
    // The first reward arrives while the level is alive and takes effect: the run goes on, and
    // once records the continue. This shows the handler works before it is tried without a level.
    video.raise(services::RewardedVideoAd::Event::rewarded);
    EXPECT_FALSE(w.tank().stopmake);
    EXPECT_EQ(w.store().get_int(core::keys::once), 1);

    // Removes the level scene while the video still exists, so its next events come when there is
    // no controller to act on.
    w.engine().load_scene(core::scenes::main_menu);
    w.frames(1);
    const std::vector<std::string> keys{"once", "life", "score", "level", "levelvalue",
                                        "coi",  "coin", "comp",  "day"};
    // Keeps missing keys as empty optionals, so a key created by the late reward counts as a
    // change too.
    auto stored = [&] {
        std::vector<std::optional<engine::StoreValue>> v;
        for (const auto& k : keys)
            v.push_back(w.store().find(k));
        return v;
    };
    // Counts the objects in the current scene, to catch anything a late event might spawn in the
    // menu.
    auto objects = [&] {
        std::size_t n = 0;
        w.scene().for_each_object([&](engine::GameObject&) { ++n; });
        return n;
    };
    const auto store_before = stored();
    const std::size_t objects_before = objects();
    video.raise(services::RewardedVideoAd::Event::rewarded);
    // The other event is raised too, as it must be equally harmless once the level is gone.
    video.raise(services::RewardedVideoAd::Event::left_application);
    EXPECT_EQ(stored(), store_before);
    EXPECT_EQ(objects(), objects_before);
    EXPECT_EQ(w.engine().scene_index(), core::scenes::main_menu);
    // Also rules out a scene change that was requested but not yet carried out, which the scene
    // index wouldn't show.
    EXPECT_FALSE(w.engine().load_pending());
    EXPECT_EQ(w.engine().time().scale, 1);
}

}  // namespace
