// The game-over screen: best score, completion, the closed run, hints and its upgrade.
#include <gtest/gtest.h>

#include <limits>

#include "core/scenes.hpp"
#include "engine/visual.hpp"
#include "menus/gameover.hpp"
#include "menus_world.hpp"
#include "services/share.hpp"

namespace {

using menus_test::Screens;

// The best is replaced on a strictly higher score: 120 beats 100, while 100 against 100 changes
// nothing and gives no cue. The label keeps the run's score although the stored score is back at
// 0, so the screen has to read it before closing the run.
TEST(GameOver, ABetterScoreBecomesTheBestWithItsCueAndTheRunIsClosed) {
    struct Case {
        int score, best, best_after;
        bool cue;
    };
    for (Case c : {Case{120, 100, 120, true}, Case{100, 100, 100, false}, Case{5, 100, 100, false},
                   Case{0, 0, 0, false}}) {
        Screens s;
        // The scene is opened directly, without the main menu that seeds a balance, so the test
        // writes a readable one.
        s.store().set_string("coi", "1");
        s.store().set_int("score", c.score);
        s.store().set_int("hscore", c.best);
        s.store().set_int("once", 1);
        s.open(core::scenes::game_over);
        EXPECT_EQ(s.text("canvas/card/score"), std::to_string(c.score));
        EXPECT_EQ(s.text("canvas/card/best"), std::to_string(c.best_after));
        EXPECT_EQ(s.store().get_int("hscore"), c.best_after);
        EXPECT_EQ(s.shown("canvas/card/newbest"), c.cue) << c.score;
        EXPECT_EQ(s.store().get_int("score"), 0);
        EXPECT_EQ(s.store().get_int("once"), 0);
    }
}

// 92.85714 would round to 93, so the expected 92 shows that the fraction is cut off.
TEST(GameOver, CompletionDropsTheFraction) {
    struct Case {
        float comp;
        bool written;
        const char* label;
    };
    for (Case c : {Case{92.85714f, true, "92 % Complete"}, Case{100, true, "100 % Complete"},
                   Case{0, false, "0 % Complete"}}) {
        Screens s;
        s.store().set_string("coi", "1");
        // The last case leaves the key unwritten, which has to read as 0 and not as an error.
        if (c.written) s.store().set_float("comp", c.comp);
        s.open(core::scenes::game_over);
        EXPECT_EQ(s.text("canvas/card/complete"), c.label);
    }
}

// Converting a float beyond any integer's range is undefined: it once read
// "-9223372036854775808 % Complete".
TEST(GameOver, ACompletionNoPlayGivesIsHeldToWhatPlayGives) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float comp;
        const char* label;
    };
    // The value has to be brought into 0 to 100 before it becomes an integer. NaN needs its own
    // thought, since every ordered comparison with it is false and a plain pair of bounds checks
    // can let it through; it counts as 0 here.
    for (Case c : {Case{3e38f, "100 % Complete"}, Case{inf, "100 % Complete"},
                   Case{-inf, "0 % Complete"}, Case{-3e38f, "0 % Complete"},
                   Case{std::numeric_limits<float>::quiet_NaN(), "0 % Complete"},
                   Case{100.5f, "100 % Complete"}, Case{-0.5f, "0 % Complete"}})
        EXPECT_EQ(menus::completion_text(c.comp), c.label) << c.comp;
}

// The two hints have different edges. The upgrade hint needs more than price1, so 400 against 400
// stays quiet and 401 plays. The shop hint needs at least 50 coins per level: at level 4 that is
// 200, so 199 is quiet and 200 plays.
TEST(GameOver, HintsCompareTheBalance) {
    struct Case {
        const char* balance;
        int price1, level;
        bool upgrade, shop;
    };
    for (Case c : {Case{"400", 400, 4, false, true}, Case{"401", 400, 4, true, true},
                   Case{"199", 100, 4, true, false}, Case{"200", 300, 4, false, true}}) {
        Screens s;
        s.store().set_string("coi", c.balance);
        s.store().set_int("price1", c.price1);
        s.store().set_int("level", c.level);
        s.open(core::scenes::game_over);
        EXPECT_EQ(s.hinted("canvas/upgrade/buy"), c.upgrade) << c.balance;
        EXPECT_EQ(s.hinted("canvas/shop"), c.shop) << c.balance;
        EXPECT_EQ(s.text("canvas/topbar/coin"), c.balance);
    }
}

// At the opening 1500 is above price1 (1300) and exactly 30 x 50, so both hints play. The press
// takes 100, and the entry's next price is 112. The remaining 1400 is still above 1300 but under
// 1500, so one hint stays and the other stops. No frames are run after the click, so the labels
// and hints must follow within it.
TEST(GameOver, TheUpgradeButtonRefreshesCoinsHintsAndEntryAtOnce) {
    Screens s;
    s.store().set_string("coi", "1500");
    s.store().set_int("price1", 1300);
    s.store().set_int("level", 30);
    s.open(core::scenes::game_over);
    EXPECT_TRUE(s.hinted("canvas/upgrade/buy"));
    EXPECT_TRUE(s.hinted("canvas/shop"));
    s.click("canvas/upgrade/buy");
    EXPECT_EQ(s.balance(), "1400");
    EXPECT_EQ(s.text("canvas/topbar/coin"), "1.4K");
    EXPECT_EQ(s.text("canvas/upgrade/buy/price"), "112");
    EXPECT_EQ(s.text("canvas/upgrade/level"), "20%");
    EXPECT_TRUE(s.hinted("canvas/upgrade/buy"));
    EXPECT_FALSE(s.hinted("canvas/shop"));  // 1400 < 30 x 50
}

// This pins the order of the screen's work: the score is written before the balance is read, and
// the entry after it. With unreadable text the score label is filled, while the price label stays
// empty and price0 is never stored.
TEST(GameOver, ADamagedBalanceStopsBeforeTheHintsAndTheEntry) {
    Screens s;
    s.store().set_int("score", 7);
    s.open_with_balance(core::scenes::game_over, "-");
    EXPECT_EQ(s.text("canvas/card/score"), "7");
    EXPECT_EQ(s.text("canvas/upgrade/buy/price"), "");
    EXPECT_EQ(s.store().get_int("price0"), 0);
    EXPECT_EQ(s.balance(), "-");
}

}  // namespace

namespace {

// Both share the message with the empty separator before the second store link; the level
// once had no share button at all.
TEST(Sharing, TheGameOverScreenAndThePausedLevelShareTheGame) {
    struct Case {
        // Pressed in order, ending with the share button itself; in the level that button sits on
        // the pause panel, so pause has to come first.
        int scene;
        std::vector<std::string> taps;
    };
    for (const Case& c :
         {Case{core::scenes::game_over, {"canvas/share"}},
          Case{core::scenes::level, {"canvas/play/pause", "canvas/pausemenu/panel/share"}}}) {
        SCOPED_TRACE(c.taps.back());
        Screens s;
        s.store().set_string("coi", "1");
        s.open(c.scene);
        for (const std::string& tap : c.taps)
            s.click(tap);
        // Comparing with the message built from the game's own settings keeps the test valid when
        // the links change; the separator is the part under test, as the main menu uses another.
        EXPECT_EQ(s.desktop.clipboard,
                  services::share_message(s.game.services().settings(), services::kPlainSeparator));
        EXPECT_EQ(s.game.engine().scene_index(), c.scene);
    }
}

}  // namespace
