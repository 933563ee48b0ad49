// The game routes the pointer to the services' cards first, the same for the console (and
// so for a replayed recording) as for the window.
#include <gtest/gtest.h>

#include <sstream>

#include "app/console.hpp"

namespace {

TEST(Pointer, AnOpenCardTakesThePressThroughItsReleaseAndTheSceneNeverSeesIt) {
    app::Options options;
    options.headless = true;
    app::Game game(options);
    std::ostringstream out;
    app::Console console(game, out);
    console.execute("load 0");
    auto& games = game.services().games();
    games.sign_in([](bool) {});
    games.show_leaderboards();
    ASSERT_TRUE(game.services().overlay().modal());

    auto& input = game.engine().input();
    game.pointer(true, {360, 40});  // outside the panel's close button
    EXPECT_FALSE(input.raw_pressed());
    game.pointer(true, {370, 50});  // a move of the same press
    game.pointer(false, {370, 50});
    game.frame();
    EXPECT_FALSE(input.pointer().held);
    EXPECT_TRUE(game.services().overlay().modal());

    auto close = game.services().overlay().leaderboard()->close;
    game.pointer(true, {close.x + close.w / 2, close.y + close.h / 2});
    game.pointer(false, {close.x + close.w / 2, close.y + close.h / 2});
    EXPECT_FALSE(game.services().overlay().modal());
    game.pointer(true, {360, 640});  // with the panel gone the scene gets presses again
    EXPECT_TRUE(input.raw_pressed());
}

}  // namespace
