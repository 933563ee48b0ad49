// The daily reward: once per calendar day, lives to 5 and a gift added after the animation.
#include <gtest/gtest.h>

#include "core/scenes.hpp"
#include "engine/visual.hpp"
#include "menus/dailyreward.hpp"
#include "menus_world.hpp"

namespace {

using menus_test::Screens;
constexpr const char* kPanel = "canvas/dailygift";

// The fixed midnight time is what keeps the text equal for a whole day, so the stored text can be
// compared as it stands. The last pair guards the separators: 1/12 and 11/2 both run together as
// "112" without them.
TEST(DailyReward, TheDayTextStaysAllDayAndChangesWithTheDate) {
    EXPECT_EQ(menus::day_text({2026, 12, 23}), "12/23/2026 12:00:00 AM");
    EXPECT_NE(menus::day_text({2026, 12, 23}), menus::day_text({2026, 12, 24}));
    EXPECT_NE(menus::day_text({2026, 1, 12}), menus::day_text({2026, 11, 2}));
}

// The stored text is tested for being different from today, not for being older: 12/24 lies after
// the calendar's 12/23 and still refills. A refill sets the lives to 5 and does not add to them,
// so 8 falls to 5 and 1 rises to 5.
TEST(DailyReward, OnlyANewDayRefillsTheLivesAndOffersTheGift) {
    struct Case {
        const char* stored_day;
        int lives_before, lives_after;
        bool panel;
    };
    for (Case c :
         {Case{"", 0, 5, true}, Case{"12/23/2026 12:00:00 AM", 2, 2, false},
          Case{"12/22/2026 12:00:00 AM", 8, 5, true}, Case{"12/24/2026 12:00:00 AM", 1, 5, true}}) {
        Screens s;
        s.store().set_string("day", c.stored_day);
        s.store().set_int("life", c.lives_before);
        s.open(core::scenes::main_menu);
        EXPECT_EQ(s.store().get_int("life"), c.lives_after) << c.stored_day;
        EXPECT_EQ(s.text("canvas/topbar/life"), std::to_string(c.lives_after));
        EXPECT_EQ(s.shown(kPanel), c.panel) << c.stored_day;
        // Today's text is stored at the opening itself, before any press on the panel.
        EXPECT_EQ(s.store().get_string("day"), "12/23/2026 12:00:00 AM");
    }
}

// The first launch once said the lives were back, though none had ever gone.
TEST(DailyReward, TheFirstLaunchWelcomesAndALaterDaySaysTheLivesAreBack) {
    struct Case {
        const char* stored_day;
        const char* caption;
    };
    // An empty stored day tells a first launch from a later one; both refill, and just the caption
    // differs.
    for (Case c : {Case{"", "Welcome! You start with 5 lives"},
                   Case{"12/22/2026 12:00:00 AM", "Your 5 lives are back!"}}) {
        Screens s;
        s.store().set_string("day", c.stored_day);
        s.open(core::scenes::main_menu);
        ASSERT_TRUE(s.shown(kPanel));
        EXPECT_EQ(s.text("canvas/dailygift/panel/lives"), c.caption) << c.stored_day;
    }
}

TEST(DailyReward, TheGiftIsDrawnBelowTheFireRatePriceEvenOnTheFirstLaunch) {
    Screens s;
    s.game.engine().random().script({199});
    s.open(core::scenes::main_menu);
    // The menu's entries wrote price1 before the gift was drawn.
    EXPECT_EQ(s.text("canvas/dailygift/panel/amount"), "199");
}

// The balance is kept as text because 9000000000 is beyond a 32-bit integer. Adding 1250 gives
// 9000001250, which the top bar still shortens to "9 B".
TEST(DailyReward, CollectingAddsTheShownAmountOnceAndThePanelGoesAfterTheAnimation) {
    Screens s;
    s.store().set_string("coi", "9000000000");
    // The gift is drawn below price1, so the price is raised here to leave room for 1250.
    s.store().set_int("price1", 5000);
    s.game.engine().random().script({1250});
    s.open(core::scenes::main_menu);
    EXPECT_EQ(s.text("canvas/dailygift/panel/amount"), "1.25K");
    s.click("canvas/dailygift/panel/dailyok");
    s.click("canvas/dailygift/panel/dailyok");  // a second press during the wait adds nothing
    EXPECT_TRUE(s.named("canvas/dailygift/panel/coins").get<engine::Animator>()->get_bool("start"));
    // The coins are in the balance four frames after the first press, while the panel is still up;
    // the wait delays the hiding, not the payment.
    EXPECT_EQ(s.balance(), "9000001250");
    EXPECT_EQ(s.text("canvas/topbar/coin"), "9 B");
    EXPECT_TRUE(s.shown(kPanel));
    s.run(72);
    EXPECT_EQ(s.balance(), "9000001250");
    EXPECT_FALSE(s.shown(kPanel));
}

TEST(DailyReward, PlayAnswersDuringTheAnimationAndTheGiftIsKept) {
    Screens s;
    s.game.engine().random().script({150});
    s.open(core::scenes::main_menu);
    s.click("canvas/dailygift/panel/dailyok");
    ASSERT_TRUE(s.shown(kPanel));
    s.click("canvas/play");
    EXPECT_EQ(s.game.engine().scene_index(), core::scenes::level);
    // 150 from the gift and the 1 coin a fresh install is seeded with.
    EXPECT_EQ(s.balance(), "151");
}

TEST(DailyReward, ADamagedBalanceIsKeptAndThePanelStays) {
    Screens s;
    s.open_with_balance(core::scenes::main_menu, "lots");
    s.click("canvas/dailygift/panel/dailyok");
    // Longer than the 72 frames after which a paid gift's panel is gone, so a late hiding would be
    // seen.
    s.run(90);
    EXPECT_EQ(s.balance(), "lots");
    EXPECT_TRUE(s.shown(kPanel));
}

}  // namespace
