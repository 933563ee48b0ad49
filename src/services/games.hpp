#pragma once
// Games services for a local player: sign-in, score submission and the leaderboard panel.
// Scores live in their own table of the store's database, with the date they were reached.
// Sign-in succeeds while the service is online (a setting, and a console switch), and is
// remembered in the same database: a player who signed in is signed in at the next launch.
// Completion callbacks run before the call returns.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/date.hpp"
#include "engine/log.hpp"
#include "services/overlay.hpp"
#include "services/settings.hpp"

struct sqlite3;

namespace services {

class BoardClient;

// Nothing to configure for the local player; kept so set-up reads as it does everywhere.
struct ClientConfiguration {};

class GamesServices {
public:
    static constexpr int kShownScores = 10;

    // db: the store's open database, which must outlive this object; null keeps the scores in
    // a database of its own in memory.
    GamesServices(const Settings& settings, const engine::Log& log,
                  const engine::Calendar& calendar, Overlay& overlay, sqlite3* db);
    ~GamesServices();
    GamesServices(const GamesServices&) = delete;
    GamesServices& operator=(const GamesServices&) = delete;

    // Set-up, in the order the main menu calls it.
    ClientConfiguration default_configuration() const;
    void initialize(const ClientConfiguration& configuration);
    void set_debug_log(bool on);
    void activate();

    bool is_signed_in() const;
    void sign_in(std::function<void(bool)> done);

    // Stores the score with today's date. Refused (done(false)) while signed out. Scores only
    // enter a board once each: the menu submits the same best score on every visit, and the
    // board keeps the first day it was reached.
    void submit_score(std::int64_t score, const std::string& leaderboard_id,
                      std::function<void(bool)> done);

    // The panel with the top scores: of the game's own board, or of the given one.
    void show_leaderboards();
    void show_leaderboard(const std::string& leaderboard_id);

    // Best first; equal scores cannot occur, see submit_score.
    std::vector<LeaderboardRow> top_scores(const std::string& leaderboard_id, int count) const;

    // Offline signs the player out and makes sign-in fail; online again signs a remembered
    // player back in.
    void set_online(bool on);

    // With an online leaderboard the panel shows its all-time top 10 and the player's places
    // (the board's answers may come later; the panel fills in then). Null: the local board.
    void set_online_board(BoardClient* board);

private:
    void write(const std::string& line) const { log_.write("games: " + line); }
    void open_panel(const std::string& leaderboard_id);
    void show_online_board();
    bool prepare_table();
    bool read_remembered() const;
    void remember_sign_in();

    const Settings& settings_;
    const engine::Log& log_;
    const engine::Calendar& calendar_;
    Overlay& overlay_;
    sqlite3* db_;
    bool own_db_ = false;
    bool table_ready_ = false;
    bool online_;
    bool signed_in_ = false;
    bool remembered_ = false;
    BoardClient* board_ = nullptr;
};

}  // namespace services
