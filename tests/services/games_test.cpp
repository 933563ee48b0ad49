/*
 * Exercises the games services through a complete World: signing in and out, submitting scores,
 * reading them back and showing them in the leaderboard panel. Results arrive through callbacks
 * that have already run when the call returns, so the tests check them on the next line. Scores
 * and the remembered sign-in live in a database; where a test needs them to outlast a launch, it
 * passes one connection to two Worlds in turn. The captured log is compared as exact text, so a
 * change of wording there breaks these tests.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

#include "fixture.hpp"

using services::LeaderboardRow;
using services_test::World;

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// An in-memory database exists as long as its connection does, and a second open would give a
// different, empty one. Tests that imitate two launches must therefore share this handle and keep
// it alive longer than both Worlds.
std::unique_ptr<sqlite3, CloseDb> open_memory_db() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    return std::unique_ptr<sqlite3, CloseDb>(db);
}

TEST(GamesServices, ScoresAreRefusedWhileSignedOut) {
    World w;
    auto& games = w.services.games();
    const std::string board = w.services.settings().leaderboard_id;
    // Starts out empty, so a callback that never ran is told apart from one that reported false.
    std::optional<bool> result;
    games.submit_score(120, board, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(w.last_line(),
              "games: submit_score score=120 leaderboard=\"bouncefire-best-score\" refused: not "
              "signed in");
    EXPECT_TRUE(games.top_scores(board, 10).empty());
}

TEST(GamesServices, SignedInScoresAreKeptWithTheirDate) {
    World w;
    auto& games = w.services.games();
    const std::string board = w.services.settings().leaderboard_id;
    std::optional<bool> signed_in;
    games.sign_in([&](bool ok) { signed_in = ok; });
    ASSERT_EQ(signed_in, true);
    EXPECT_TRUE(games.is_signed_in());

    games.submit_score(40, board, nullptr);
    // The date moves on between submissions, which shows that a row carries the day its score was
    // submitted.
    w.calendar.set_today({2024, 5, 18});
    games.submit_score(9000000000, board, nullptr);  // past 32 bits
    games.submit_score(40, board, nullptr);          // the menu submits the best score again
    // 40 was submitted on the 17th and again on the 18th, yet it takes one row and keeps the
    // earlier date. The later but higher score ranks first.
    EXPECT_EQ(games.top_scores(board, 10),
              (std::vector<LeaderboardRow>{{1, 9000000000, "2024-05-18"}, {2, 40, "2024-05-17"}}));
    EXPECT_TRUE(games.top_scores("another-board", 10).empty());
}

TEST(GamesServices, ASignInIsRememberedAtTheNextLaunch) {
    auto db = open_memory_db();
    {
        // The inner scope destroys the first World before the second is built, as a game that was
        // closed and started again.
        World first(services::Settings::built_in(), db.get());
        EXPECT_FALSE(first.services.games().is_signed_in());
        first.services.games().sign_in(nullptr);
    }
    World again(services::Settings::built_in(), db.get());
    EXPECT_TRUE(again.services.games().is_signed_in());
    // Offline at a launch: signed out until the service is back.
    again.services.games().set_online(false);
    // Going offline hides the sign-in but does not forget it: coming back online restores it
    // without another sign_in call.
    EXPECT_FALSE(again.services.games().is_signed_in());
    again.services.games().set_online(true);
    EXPECT_TRUE(again.services.games().is_signed_in());
}

TEST(GamesServices, OfflineSignInFailsAndGoingOfflineSignsOut) {
    World w;
    auto& games = w.services.games();
    games.sign_in(nullptr);
    games.set_online(false);
    EXPECT_FALSE(games.is_signed_in());
    std::optional<bool> result;
    games.sign_in([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(w.last_line(), "games: sign_in -> failed: offline");

    games.set_online(true);
    games.sign_in([&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
}

TEST(GamesServices, OfflineSettingMakesSignInFail) {
    services::Settings settings = services::Settings::built_in();
    settings.games_services_online = false;
    World w(settings);
    std::optional<bool> result;
    w.services.games().sign_in([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
}

TEST(GamesServices, TheLeaderboardPanelListsTheTopTenAndCloses) {
    World w;
    auto& games = w.services.games();
    const std::string board = w.services.settings().leaderboard_id;
    games.sign_in(nullptr);
    // Submits 10, 20, up to 120. The ten best run from 120 down to 30, so 20 and 10 fall off the
    // panel.
    for (int score = 1; score <= 12; ++score)
        games.submit_score(score * 10, board, nullptr);

    games.show_leaderboards();
    auto& overlay = w.services.overlay();
    // A reference to the overlay's own optional, not a copy, so the checks after each press see
    // whether the panel is still open.
    const auto& panel = overlay.leaderboard();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->rows.size(), 10u);
    EXPECT_EQ(panel->rows.front(), (LeaderboardRow{1, 120, "2024-05-17"}));
    EXPECT_EQ(panel->rows.back(), (LeaderboardRow{10, 30, "2024-05-17"}));
    EXPECT_TRUE(overlay.modal());

    // A point five units inside the lower left corner: the panel takes the press but stays open.
    EXPECT_TRUE(overlay.press({panel->rect.x + 5, panel->rect.y + panel->rect.h - 5}));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(overlay.press({panel->close.x + 1, panel->close.y + 1}));
    EXPECT_FALSE(panel);
    // With the panel gone the overlay no longer takes presses, so this one is reported as not
    // handled.
    EXPECT_FALSE(overlay.press({360, 640}));
}

TEST(GamesServices, ScoresLiveInTheGivenDatabase) {
    auto db = open_memory_db();
    const std::string board = services::Settings::built_in().leaderboard_id;
    {
        World w(services::Settings::built_in(), db.get());
        w.services.games().sign_in(nullptr);
        w.services.games().submit_score(77, board, nullptr);
    }
    World later(services::Settings::built_in(), db.get());
    // The second World reads the row without calling sign_in itself, and the date is the one
    // stored by the first.
    EXPECT_EQ(later.services.games().top_scores(board, 10),
              (std::vector<LeaderboardRow>{{1, 77, "2024-05-17"}}));
}

TEST(GamesServices, SetUpCallsAreLoggedInOrder) {
    World w;
    auto& games = w.services.games();
    games.initialize(games.default_configuration());
    games.set_debug_log(true);
    games.activate();
    // The whole list is compared, so an extra line, even one logged while the World is built,
    // fails the test as surely as a wrong order.
    EXPECT_EQ(w.captured.lines,
              (std::vector<std::string>{"games: default client configuration", "games: initialise",
                                        "games: debug log on", "games: activate"}));
}

}  // namespace
