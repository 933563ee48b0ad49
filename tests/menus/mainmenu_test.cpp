// The main menu: seeding, labels, run reset, hints, and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scenes.hpp"
#include "engine/visual.hpp"
#include "menus_world.hpp"
#include "services/share.hpp"

namespace {

using menus_test::Screens;

// With neither coin entry stored, the menu writes 1 to both. The score and the "once" flag left
// from a run are cleared by the same opening.
TEST(MainMenu, AFreshInstallStartsWithOneCoinAndAClosedRun) {
    Screens s;
    s.store().set_int("score", 40);
    s.store().set_int("once", 1);
    // Attached before the scene opens, because the lines looked for are logged during the opening.
    engine::LogCapture log(s.game.log());
    s.open(core::scenes::main_menu);
    EXPECT_EQ(s.store().get_int("coin"), 1);
    EXPECT_EQ(s.balance(), "1");
    EXPECT_EQ(s.text("canvas/topbar/coin"), "1");
    EXPECT_EQ(s.text("canvas/best"), "0");
    EXPECT_EQ(s.store().get_int("score"), 0);
    EXPECT_EQ(s.store().get_int("once"), 0);
    // rfind with position 0 matches at the start of the line and nowhere else, so this is a test
    // for the prefix.
    EXPECT_EQ(log.lines.front().rfind("games:", 0), 0u);  // the seeding logs `coin`, here 0
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "0"), log.lines.end());
}

// With no "coi" stored, the menu copies "coin" into it and leaves "coin" as it was. The upgrade
// hint needs more than price1: 200 against 200 is quiet, 201 plays. The shop hint begins at 385
// with no level stored: 384 is quiet and 385 plays, even though 385 against a price of 385 gives
// no upgrade hint.
TEST(MainMenu, TheOlderCoinEntrySeedsTheBalanceAndDrivesTheHints) {
    struct Case {
        int coin, price1;
        bool upgrade_hint, shop_hint;
    };
    for (Case c :
         {Case{250, 0, true, false}, Case{385, 385, false, true}, Case{384, 383, true, false},
          Case{200, 200, false, false}, Case{201, 200, true, false}}) {
        Screens s;
        s.store().set_int("coin", c.coin);
        // A 0 in the table means the key stays unwritten, so the menu's own starting price
        // applies.
        if (c.price1) s.store().set_int("price1", c.price1);
        s.open(core::scenes::main_menu);
        EXPECT_EQ(s.balance(), std::to_string(c.coin)) << c.coin;
        EXPECT_EQ(s.store().get_int("coin"), c.coin);
        EXPECT_EQ(s.hinted("canvas/upgrades/power/buy"), c.upgrade_hint) << c.coin;
        EXPECT_EQ(s.hinted("canvas/android/shop"), c.shop_hint) << c.coin;
    }
}

// This label puts a space before the unit, unlike the game-over screen, which writes 1.4K for
// 1400.
TEST(MainMenu, TheBalanceLabelUsesTheSpacedForm) {
    Screens s;
    s.store().set_string("coi", "1234");
    s.store().set_int("hscore", 77);
    s.open(core::scenes::main_menu);
    EXPECT_EQ(s.text("canvas/topbar/coin"), "1.23 K");
    EXPECT_EQ(s.text("canvas/best"), "77");
}

TEST(MainMenu, ButtonsLeadToTheLevelAndTheShop) {
    struct Case {
        const char* button;
        int scene;
    };
    for (Case c : {Case{"canvas/play", core::scenes::level},
                   Case{"canvas/android/shop", core::scenes::shop}}) {
        Screens s;
        // 2 is what a visit to the shop from the game-over screen leaves behind. With it stored, a
        // button that took its destination from this entry would land on the wrong scene.
        s.store().set_int("loadsce", 2);
        s.gift_taken();
        s.open(core::scenes::main_menu);
        s.click(c.button);
        EXPECT_EQ(s.game.engine().scene_index(), c.scene) << c.button;
    }
}

TEST(MainMenu, TheSettingsPanelOpensAndItsCloseButtonHidesIt) {
    Screens s;
    s.open(core::scenes::main_menu);
    // No day is stored, so the gift panel opens over the menu. A click is a press at a screen
    // position and goes to whatever lies on top there, so the panel has to be out of the way
    // first.
    s.named("canvas/dailygift").set_active(false);
    EXPECT_FALSE(s.shown("canvas/settings"));
    s.click("canvas/topbar/settingsbutton");
    EXPECT_TRUE(s.shown("canvas/settings"));
    s.click("canvas/settings/panel/settingsclose");
    EXPECT_FALSE(s.shown("canvas/settings"));
}

TEST(MainMenu, ThePictureIsTheSelectedTank) {
    struct Case {
        int selected;
        const char* picture;
    };
    for (Case c :
         {Case{0, "sprites/tanks/tank0_body.svg"}, Case{3, "sprites/tanks/tank3_body.svg"},
          Case{5, "sprites/tanks/tank5_body.svg"},
          // An id this build has no tank for keeps the starter.
          Case{9, "sprites/tanks/tank0_body.svg"}, Case{-1, "sprites/tanks/tank0_body.svg"}}) {
        Screens s;
        s.gift_taken();
        s.store().set_int("tank", c.selected);
        s.open(core::scenes::main_menu);
        EXPECT_EQ(s.named("canvas/tank").get<engine::UiImage>()->image.path, c.picture)
            << c.selected;
    }
}

// The menu's opening or the button may do the signing in; the test asks just for the result. When
// offline, the press must leave the player signed out and bring up no board.
TEST(MainMenu, TheLeaderboardButtonSignsInFirstAndShowsTheBestScore) {
    struct Case {
        const char* name;
        bool signed_in_before, online;
        bool board_shown;
    };
    for (Case c : {Case{"signed in", true, true, true}, Case{"signs in now", false, true, true},
                   Case{"offline", false, false, false}}) {
        SCOPED_TRACE(c.name);
        Screens s;
        s.gift_taken();
        s.store().set_int("hscore", 120);
        auto& games = s.game.services().games();
        if (c.signed_in_before) games.sign_in(nullptr);
        // Set before the scene opens, so that an attempt to sign in during the opening meets the
        // same state as one at the button.
        games.set_online(c.online);
        s.open(core::scenes::main_menu);
        s.click("canvas/android/leaderboard");
        EXPECT_TRUE(games.is_signed_in() == c.online);
        const auto& board = s.game.services().overlay().leaderboard();
        ASSERT_EQ(board.has_value(), c.board_shown);
        // The offline case ends here: the board is an empty optional, and the lines below
        // dereference it.
        if (!c.board_shown) continue;
        // Signed in at the menu's opening or at the button, the best is on the board at once.
        ASSERT_FALSE(board->rows.empty());
        EXPECT_EQ(board->rows[0].score, 120);
    }
}

// The best score goes to the board whatever it is, a first launch's 0 included.
TEST(MainMenu, TheBestScoreIsSubmittedAtTheMenusOpening) {
    // 0 and 1 are here because a check such as "only submit a positive score" or "only a better
    // one" would drop them.
    for (int best : {0, 1, 120}) {
        Screens s;
        s.gift_taken();
        s.store().set_int("hscore", best);
        auto& games = s.game.services().games();
        games.sign_in(nullptr);
        s.open(core::scenes::main_menu);
        s.click("canvas/android/leaderboard");
        const auto& board = s.game.services().overlay().leaderboard();
        ASSERT_TRUE(board.has_value()) << best;
        // Exactly one row, since each pass has a fresh game and a single player; an empty board
        // would mean that the score was not sent.
        ASSERT_EQ(board->rows.size(), 1u) << best;
        EXPECT_EQ(board->rows[0].score, best);
    }
}

// The two kinds of button use different parts of the desktop, so each case also checks that the
// other part was left alone: a link leaves the clipboard empty, and sharing opens no page.
TEST(MainMenu, ShareAndLinkButtonsReachTheDesktop) {
    struct Case {
        const char* button;
        bool in_settings;
        const char* link;  // null: the share message goes to the clipboard
    };
    for (Case c : {Case{"canvas/android/share", false, nullptr},
                   // The shipped settings leave the maker's page and more games unset; those
                   // buttons hide (below).
                   Case{"canvas/settings/panel/buttons/rate", true,
                        "https://play.google.com/store/apps/details?id=com.bouncefire.game"}}) {
        SCOPED_TRACE(c.button);
        Screens s;
        s.gift_taken();
        s.open(core::scenes::main_menu);
        // The button lies on the settings panel, which is hidden until opened and could not take
        // the press.
        if (c.in_settings) s.click("canvas/topbar/settingsbutton");
        s.click(c.button);
        if (c.link) {
            EXPECT_EQ(s.desktop.opened, std::vector<std::string>{c.link});
            EXPECT_TRUE(s.desktop.clipboard.empty());
        } else {
            EXPECT_EQ(s.desktop.clipboard, services::share_message(s.game.services().settings(),
                                                                   services::kMenuSeparator));
            EXPECT_TRUE(s.desktop.opened.empty());
            // Copying to the clipboard changes nothing on the screen, so a toast has to tell the
            // player about it.
            ASSERT_TRUE(s.game.services().overlay().toast());
        }
        EXPECT_EQ(s.game.engine().scene_index(), core::scenes::main_menu);
    }
}

}  // namespace

namespace {

// The shipped settings leave the maker's page and the more-games link unset: their buttons
// hide, and the store page, which is set, keeps its buttons.
TEST(MainMenu, AButtonForALinkThatIsNotSetIsHidden) {
    Screens s;
    s.gift_taken();
    s.open(core::scenes::main_menu);
    // shown() is false when any parent is inactive. With the panel closed, its buttons would all
    // count as hidden and the checks for false would pass without testing anything.
    s.click("canvas/topbar/settingsbutton");
    struct Case {
        const char* button;
        bool shown;
    };
    for (Case c : {Case{"canvas/android/website", false},
                   Case{"canvas/settings/panel/buttons/website", false},
                   Case{"canvas/settings/panel/buttons/moregames", false},
                   Case{"canvas/settings/panel/buttons/rate", true}})
        EXPECT_EQ(s.shown(c.button), c.shown) << c.button;
}

}  // namespace

namespace {

// The credits once ran onto the panel's drawn frame, which lies this far inside its edge.
TEST(MainMenu, TheCreditsTextStaysInsideThePanelsFrame) {
    constexpr float kFrame = 40;  // canvas units from the panel's edge to inside its frame
    Screens s;
    s.gift_taken();
    s.open(core::scenes::main_menu);
    s.click("canvas/topbar/settingsbutton");
    s.click("canvas/settings/panel/buttons/creditsbutton");
    ASSERT_TRUE(s.shown("canvas/credits/panel/text"));
    // Both rectangles are in the same canvas units, so each side can be compared by itself. On a
    // panel running from 100 to 500, the text would have to stay within 140 to 460.
    const engine::Rect panel = s.scene().rect_of(s.named("canvas/credits/panel"));
    const engine::Rect text = s.scene().rect_of(s.named("canvas/credits/panel/text"));
    EXPECT_GE(text.x, panel.x + kFrame);
    EXPECT_GE(text.y, panel.y + kFrame);
    EXPECT_LE(text.x + text.w, panel.x + panel.w - kFrame);
    EXPECT_LE(text.y + text.h, panel.y + panel.h - kFrame);
}

}  // namespace
