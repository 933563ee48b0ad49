// The shop: its round trips, tabs, and the tank, background and power purchases.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/scenes.hpp"
#include "menus/backgroundholder.hpp"
#include "menus/powerbuttons.hpp"
#include "menus/tankholder.hpp"
#include "menus_world.hpp"

namespace {

using menus_test::Screens;

// Returns the i-th component of the given type in the current scene. The cast is unchecked, so the
// type string and T must name the same class. With too few components the expectation reports the
// type and at() then throws, which ends the test before a bad reference is used.
template <class T>
T& entry(Screens& s, const char* type, std::size_t i) {
    auto all = s.scene().components_of(type);
    EXPECT_GT(all.size(), i) << type;
    return *static_cast<T*>(all.at(i));
}

// The screen that opens the shop stores its own number in "loadsce", and the close button reads it
// back: 0 for the menu, 2 for the game-over screen.
TEST(Shop, CloseReturnsToTheScreenItWasOpenedFrom) {
    struct Case {
        int from;
        const char* shop_button;
        int stored;
    };
    for (Case c : {Case{core::scenes::main_menu, "canvas/android/shop", 0},
                   Case{core::scenes::game_over, "canvas/shop", 2}}) {
        Screens s;
        s.open(core::scenes::main_menu);  // seeds the balance as a player's first visit does
        // In the first case this opens the menu a second time on the same day. The first opening
        // stored the day, so no gift panel now covers the shop button.
        s.open(c.from);
        s.click(c.shop_button);
        EXPECT_EQ(s.game.engine().scene_index(), core::scenes::shop);
        EXPECT_EQ(s.store().get_int("loadsce"), c.stored);
        s.run(1);
        s.click("canvas/topbar/shopclose");
        EXPECT_EQ(s.game.engine().scene_index(), c.from);
    }
}

// A stored value is checked before it is used as a scene number: -1 and 9 lead to the menu, as
// does the unwritten entry that 0 stands for in this list.
TEST(Shop, AnUnwrittenOrDamagedReturnSceneGoesHome) {
    for (int stored : {0, -1, 9}) {
        Screens s;
        if (stored) s.store().set_int("loadsce", stored);
        s.open(core::scenes::shop);
        s.click("canvas/topbar/shopclose");
        EXPECT_EQ(s.game.engine().scene_index(), core::scenes::main_menu) << stored;
    }
}

TEST(Shop, EachTabLeavesExactlyOnePageShown) {
    const char* pages[] = {"canvas/tankspage", "canvas/backgroundspage", "canvas/infopage",
                           "canvas/powerspage"};
    Screens s;
    s.open(core::scenes::shop);
    // The order jumps about so that each press must hide whichever page was open. The repeated 2
    // checks that pressing the open tab keeps its page and does not toggle it off.
    for (int tab : {3, 1, 0, 2, 2}) {
        s.click("canvas/tab" + std::to_string(tab));
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(s.shown(pages[p]), p == tab) << "tab " << tab << " page " << p;
    }
}

TEST(Shop, TanksUnlockAtTheirLevelAndALockedOneSaysWhatUnlocksIt) {
    struct Case {
        int level;
        const char* caption;
        const char* balance_after;
        int selected;
        const char* toast;
    };
    // Tank 2 needs level 5 and costs 1500.
    for (Case c : {Case{4, "Complete 5 lvl", "1500", 0, "Complete 5 lvl to unlock"},
                   Case{5, "Powers", "0", 2, ""}}) {
        Screens s;
        s.store().set_int("level", c.level);
        s.store().set_string("coi", "1500");
        s.open(core::scenes::shop);
        auto& tank = entry<menus::tankholder>(s, "tankholder", 2);
        EXPECT_EQ(tank.levelcomplete->text, c.caption);
        EXPECT_EQ(tank.price->text, "1.5K");
        // Called directly and not through a click, so the test does not depend on where the entry
        // is scrolled to.
        tank.clickforbuy();
        EXPECT_EQ(s.balance(), c.balance_after) << c.level;
        EXPECT_EQ(s.store().get_int("tank"), c.selected);
        EXPECT_EQ(s.text("canvas/topbar/coin"), c.level == 5 ? "0" : "1.5K");
        const auto& toast = s.game.services().overlay().toast();
        EXPECT_EQ(toast ? toast->text : "", c.toast) << c.level;
    }
}

TEST(Shop, ABoughtTankIsSelectedFreeWithItsPowerCountAndFrame) {
    Screens s;
    s.store().set_int("level", 5);
    // Ownership is stored as the text "True" under the tank's number; the purchase of a background
    // writes the same form.
    s.store().set_string("tank2", "True");
    s.store().set_string("coi", "10");
    s.open(core::scenes::shop);
    auto& tank = entry<menus::tankholder>(s, "tankholder", 2);
    EXPECT_EQ(tank.price->text, " ");
    EXPECT_FALSE(tank.coin->active_self());
    int icons = 0;
    // Counts the icons by their own active flag, which does not depend on whether the page around
    // them is shown. The same 3 is expected in "minpowers" once the tank is selected.
    for (std::size_t i = 0; i < tank.powers->child_count(); ++i)
        icons += tank.powers->child(i)->active_self();
    EXPECT_EQ(icons, 3);
    tank.clickforbuy();
    // The frame colours are read after a further frame: red for the selected tank, black for
    // another.
    s.run(1);
    EXPECT_EQ(s.balance(), "10");
    EXPECT_EQ(s.store().get_int("minpowers"), 3);
    auto frame_colour = [&](std::size_t i) {
        return entry<menus::tankholder>(s, "tankholder", i).border->get<engine::UiImage>()->color;
    };
    EXPECT_EQ(frame_colour(2), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(frame_colour(0), (engine::Color{0, 0, 0, 1}));
}

// The rule is "at least the price", as for tanks: 1500 - 1500 leaves 0. Background 0 shows a blank
// price without any stored entry, so it counts as owned from the start.
TEST(Shop, ABackgroundOfExactlyTheBalanceIsBoughtAndSelected) {
    Screens s;
    s.store().set_string("coi", "1500");
    s.open(core::scenes::shop);
    s.click("canvas/tab1");
    auto& back = entry<menus::backgroundholder>(s, "backgroundholder", 4);  // 1500 coins
    EXPECT_EQ(back.price->text, "1500");
    EXPECT_EQ(entry<menus::backgroundholder>(s, "backgroundholder", 0).price->text, " ");
    back.clickforbuy();
    s.run(1);
    EXPECT_EQ(s.balance(), "0");
    EXPECT_EQ(s.store().get_string("back4"), "True");
    EXPECT_EQ(s.store().get_int("back"), 4);
    EXPECT_TRUE(back.border->active_self());
    EXPECT_FALSE(entry<menus::backgroundholder>(s, "backgroundholder", 0).border->active_self());
}

// Unlike tanks and backgrounds, a power needs more than its price: 400 against 400 is refused,
// while 401 leaves 1 coin and a stock of 1. All four entries take their price from price1.
TEST(Shop, PowersCostTheFireRatePriceAndNeedMoreThanIt) {
    struct Case {
        const char* balance;
        const char* after;
        int stock;
    };
    for (Case c : {Case{"400", "400", 0}, Case{"401", "1", 1}}) {
        Screens s;
        s.store().set_int("price1", 400);
        s.store().set_string("coi", c.balance);
        s.open(core::scenes::shop);
        s.click("canvas/tab3");
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(entry<menus::powerbuttons>(s, "powerbuttons", i).price->text, "400");
        auto& ghost = entry<menus::powerbuttons>(s, "powerbuttons", 1);
        ghost.powerbuy();
        EXPECT_EQ(s.balance(), c.after) << c.balance;
        EXPECT_EQ(s.store().get_int("powersqty1"), c.stock);
        EXPECT_EQ(ghost.qtys->text, std::to_string(c.stock));
        EXPECT_EQ(s.text("canvas/topbar/coin"), c.after);
    }
}

// A damaged save's negative price would pay the buyer.
TEST(Shop, ANegativePowerPriceNeverAddsCoins) {
    // Subtracting -1000 from 10 would give 1010. The smallest 32-bit value is included because its
    // negation does not fit in 32 bits, so a mend by changing the sign would overflow.
    for (int price : {-1, -1000, std::numeric_limits<std::int32_t>::min()}) {
        Screens s;
        s.store().set_int("price1", price);
        s.store().set_string("coi", "10");
        s.open(core::scenes::shop);
        s.click("canvas/tab3");
        entry<menus::powerbuttons>(s, "powerbuttons", 1).powerbuy();
        auto after = core::read_balance(s.store());
        ASSERT_TRUE(after);
        // The bounds accept a refusal as well as a mended price; they rule out just a gain and a
        // debt.
        EXPECT_LE(*after, 10) << price;
        EXPECT_GE(*after, 0) << price;
    }
}

}  // namespace
