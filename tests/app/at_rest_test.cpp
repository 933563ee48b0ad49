// The moments the game tells its front end a restart would interrupt nothing (the browser page
// offers its new version only then): the main menu with nothing over it, never a level.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/console.hpp"

namespace {

TEST(AtRest, OnlyTheBareMainMenuIsAtRest) {
    app::Options options;
    options.headless = true;
    app::Game game(options);
    std::ostringstream out;
    app::Console console(game, out);
    auto run = [&](const std::string& lines) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            console.execute(line);
    };
    struct Case {
        const char* what;
        const char* lines;
        bool at_rest;
    };
    const Case cases[] = {
        {"the first menu, the daily gift up", "load 0\nframes 2", false},
        {"the gift collected", "click dailyok\nframes 120", true},
        {"a finger down on the menu", "press 0 0\nframes 1", false},
        {"the finger lifted", "release\nframes 1", true},
        {"the settings panel open", "click settingsbutton\nframes 30", false},
        {"the settings panel closed", "click settingsclose\nframes 30", true},
        {"a scene asked for, not yet loaded", "click play", false},
        {"a level", "frames 2", false},
        {"the game-over screen", "load 2\nframes 2", false},
        {"the shop", "load 3\nframes 2", false},
        {"back on the menu", "load 0\nframes 2", true},
    };
    for (const Case& c : cases) {
        run(c.lines);
        EXPECT_EQ(game.at_rest(), c.at_rest) << c.what << "\n" << out.str();
    }
    // A card of the services over the menu.
    auto& games = game.services().games();
    games.sign_in([](bool) {});
    games.show_leaderboards();
    EXPECT_FALSE(game.at_rest()) << "the leaderboard panel";
}

}  // namespace
