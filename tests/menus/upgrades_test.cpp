// The upgrade entries as the main menu and the game-over screen sell them.
#include <gtest/gtest.h>

#include "core/scenes.hpp"
#include "menus/powerhandel.hpp"
#include "menus_world.hpp"

namespace {

using menus_test::Screens;
// Label paths in the main menu scene. The price label hangs under the buy button that the tests
// click, so moving that button breaks both the clicks and the price checks.
constexpr const char* kPowerPrice = "canvas/upgrades/power/buy/price";
constexpr const char* kPowerLevel = "canvas/upgrades/power/level";
constexpr const char* kRateLevel = "canvas/upgrades/firerate/level";

TEST(Upgrades, PricesGrowByAnEighthRemainderDropped) {
    struct Case {
        int price, next;
    };
    // The step is price / 8 in whole numbers: 126 gives 126 + 15 = 141, while 7 gives 7 + 0 and so
    // stays at 7. The largest int stays as it is instead of wrapping round.
    for (Case c : {Case{100, 112}, Case{112, 126}, Case{126, 141}, Case{7, 7}, Case{1, 1},
                   Case{8, 9}, Case{2147483647, 2147483647}})
        EXPECT_EQ(menus::next_price(c.price), c.next) << c.price;
}

// Nothing is stored beforehand, so opening the menu must itself write the starting prices and
// levels as well as show them.
TEST(Upgrades, AFreshStoreTakesTheScenesStartingValues) {
    Screens s;
    s.open(core::scenes::main_menu);
    EXPECT_EQ(s.store().get_int("price0"), 100);
    EXPECT_EQ(s.store().get_int("power0"), 10);
    EXPECT_EQ(s.store().get_int("price1"), 200);
    EXPECT_EQ(s.store().get_int("power1"), 2);
    EXPECT_EQ(s.text(kPowerPrice), "100");
    EXPECT_EQ(s.text(kPowerLevel), "10%");
    EXPECT_EQ(s.text(kRateLevel), "2");
}

TEST(Upgrades, StoredPricesWinAndShowInTheUpgradeForm) {
    struct Case {
        int price;
        const char* label;
    };
    // Each unit starts just above its round number: 1000000 is still "1000k" and 1000001 is the
    // first in M. One above 1000000000 shows as "1B", with the last digit lost.
    for (Case c : {Case{999, "999"}, Case{1000, "1k"}, Case{1000000, "1000k"},
                   Case{1000001, "1.000001M"}, Case{1000000000, "1000M"}, Case{1000000001, "1B"}}) {
        Screens s;
        // Stored before the scene opens, so that opening has to keep these values over its
        // starting ones.
        s.store().set_int("price0", c.price);
        s.store().set_int("power0", 30);
        s.open(core::scenes::main_menu);
        EXPECT_EQ(s.text(kPowerPrice), c.label) << c.price;
        EXPECT_EQ(s.text(kPowerLevel), "30%");
    }
}

TEST(Upgrades, ABalanceOfThePriceBuysOneLevelAndOneCoinLessDoesNot) {
    struct Case {
        const char* balance;
        const char* after;
        int price0, power0;
        const char* price_label;
        const char* level_label;
    };
    // 100 coins against a price of 100 leave 0, the price goes to 112 and the level from 10 to 20.
    // With 99 coins nothing may change, in the store or on the labels.
    for (Case c :
         {Case{"100", "0", 112, 20, "112", "20%"}, Case{"99", "99", 100, 10, "100", "10%"}}) {
        Screens s;
        s.store().set_string("coi", c.balance);
        s.gift_taken();
        s.open(core::scenes::main_menu);
        s.click("canvas/upgrades/power/buy");
        EXPECT_EQ(s.balance(), c.after) << c.balance;
        EXPECT_EQ(s.store().get_int("price0"), c.price0);
        EXPECT_EQ(s.store().get_int("power0"), c.power0);
        EXPECT_EQ(s.text(kPowerPrice), c.price_label);
        EXPECT_EQ(s.text(kPowerLevel), c.level_label);
        EXPECT_EQ(s.text("canvas/topbar/coin"), c.after);  // the menu refreshes its label
    }
}

// At the 32-bit limit a purchase once took the price and gave nothing.
TEST(Upgrades, ALevelThatCannotGrowIsNotSold) {
    constexpr int top = 2147483647;
    struct Case {
        const char* entry;
        const char* key;
        int level, after;
        const char* balance;
    };
    // One below the limit still sells: the level stops at the limit, even though power normally
    // rises by 10, and the full price of 100 or 200 is taken.
    for (Case c :
         {Case{"power", "power0", top, top, "5000"}, Case{"power", "power0", top - 1, top, "4900"},
          Case{"firerate", "power1", top, top, "5000"},
          Case{"firerate", "power1", top - 1, top, "4800"}}) {
        Screens s;
        s.store().set_string("coi", "5000");
        s.store().set_int(c.key, c.level);
        s.gift_taken();
        s.open(core::scenes::main_menu);
        // The sixth character of the key is the entry's digit, so "power1" leads to "price1". It
        // is read after opening, since the test stores no price itself.
        const int price = s.store().get_int(std::string("price") + c.key[5]);
        s.click(std::string("canvas/upgrades/") + c.entry + "/buy");
        EXPECT_EQ(s.balance(), c.balance) << c.key << " " << c.level;
        EXPECT_EQ(s.store().get_int(c.key), c.after) << c.key << " " << c.level;
        // The expected balance tells whether a sale is due; the price must move in exactly those
        // cases.
        const bool sold = std::string(c.balance) != "5000";
        EXPECT_EQ(s.store().get_int(std::string("price") + c.key[5]) != price, sold) << c.key;
    }
}

TEST(Upgrades, SuccessivePurchasesFollowTheSequence) {
    Screens s;
    s.store().set_string("coi", "10000");
    s.gift_taken();
    s.open(core::scenes::main_menu);
    // Each label is the price after the click, so the three purchases cost 100, 112 and 126 and
    // leave 9662.
    for (const char* label : {"112", "126", "141"}) {
        s.click("canvas/upgrades/power/buy");
        EXPECT_EQ(s.text(kPowerPrice), label);
    }
    EXPECT_EQ(s.balance(), std::to_string(10000 - 100 - 112 - 126));
    // The fire-rate upgrade steps its level by one.
    s.click("canvas/upgrades/firerate/buy");
    EXPECT_EQ(s.text(kRateLevel), "3");
    // 200 + 200 / 8 = 225: both upgrades share the price rule and differ in their level step.
    EXPECT_EQ(s.store().get_int("price1"), 225);
}

TEST(Upgrades, ADamagedBalanceIsNeitherSpentNorOverwritten) {
    Screens s;
    s.gift_taken();
    // "12x" is not a whole number, so the purchase must be refused and the text kept exactly, not
    // replaced by 12 or 0.
    s.open_with_balance(core::scenes::main_menu, "12x");
    s.click("canvas/upgrades/power/buy");
    EXPECT_EQ(s.balance(), "12x");
    EXPECT_EQ(s.store().get_int("price0"), 100);
    EXPECT_EQ(s.store().get_int("power0"), 10);
}

}  // namespace
