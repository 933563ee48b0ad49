/*
 * Keeps sign-in and scores in SQLite and fills the leaderboard panel, either from those local
 * scores or from an attached online board. The constructor settles the database, then the tables,
 * then the remembered sign-in, since each step needs the one before. If the tables cannot be made,
 * table_ready_ stays false: scores read as empty, submissions fail, and the game plays on. An
 * attached board changes only what the panel shows; submit_score still writes to the local table.
 */
#include "services/games.hpp"

#include <sqlite3.h>

#include <memory>

#include "services/board_client.hpp"
#include "services/log_text.hpp"

namespace services {

namespace {

// The key on (board, score) is what makes a repeated score a no-op, and CHECK(id = 1) holds the
// account table to a single row.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores("
    " board TEXT NOT NULL, score INTEGER NOT NULL, date TEXT NOT NULL,"
    " PRIMARY KEY(board, score));"
    // The player who signed in stays signed in at the next launch.
    "CREATE TABLE IF NOT EXISTS games_account("
    " id INTEGER PRIMARY KEY CHECK(id = 1), signed_in INTEGER NOT NULL)";

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// When the SQL cannot be prepared, the result is null, so callers test it before binding or
// stepping.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

void bind_text(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not live until the step.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void finish(const std::function<void(bool)>& done, bool ok) {
    if (done) done(ok);
}

}  // namespace

GamesServices::GamesServices(const Settings& settings, const engine::Log& log,
                             const engine::Calendar& calendar, Overlay& overlay, sqlite3* db)
    : settings_(settings),
      log_(log),
      calendar_(calendar),
      overlay_(overlay),
      db_(db),
      online_(settings.games_services_online) {
    if (!db_) {
        own_db_ = sqlite3_open(":memory:", &db_) == SQLITE_OK;
        // A failed open can still hand back a handle, which has to be closed too. own_db_ stays
        // false then, so the destructor does not close it again.
        if (!own_db_) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    table_ready_ = prepare_table();
    remembered_ = read_remembered();
    signed_in_ = online_ && remembered_;
}

bool GamesServices::read_remembered() const {
    if (!table_ready_) return false;
    Statement query = prepare(db_, "SELECT signed_in FROM games_account WHERE id = 1");
    // With no row yet, as before the first sign-in, the step does not give SQLITE_ROW and the
    // answer is false.
    return query && sqlite3_step(query.get()) == SQLITE_ROW &&
           sqlite3_column_int(query.get(), 0) != 0;
}

void GamesServices::remember_sign_in() {
    // Set before the write, so if saving fails the player still counts as remembered for the life
    // of this object.
    remembered_ = true;
    if (!table_ready_) return;
    Statement upsert =
        prepare(db_, "INSERT OR REPLACE INTO games_account(id, signed_in) VALUES(1, 1)");
    if (!upsert || sqlite3_step(upsert.get()) != SQLITE_DONE)
        write(std::string("sign-in cannot be remembered: ") + sqlite3_errmsg(db_));
}

GamesServices::~GamesServices() {
    if (own_db_) sqlite3_close(db_);
}

bool GamesServices::prepare_table() {
    char* error = nullptr;
    if (db_ && sqlite3_exec(db_, kCreateTable, nullptr, nullptr, &error) == SQLITE_OK) return true;
    // With no database the exec is skipped and error stays null, hence the fallback text. The
    // message is copied into the line before it is freed.
    write(std::string("scores cannot be kept: ") + (error ? error : "no database could be opened") +
          "; the leaderboard stays empty");
    sqlite3_free(error);
    return false;
}

// This and the next three set-up calls only write a log line; the constructor has already settled
// the sign-in state.
ClientConfiguration GamesServices::default_configuration() const {
    write("default client configuration");
    return {};
}

void GamesServices::initialize(const ClientConfiguration&) {
    write("initialise");
}

void GamesServices::set_debug_log(bool on) {
    write(std::string("debug log ") + (on ? "on" : "off"));
}

void GamesServices::activate() {
    write("activate");
}

bool GamesServices::is_signed_in() const {
    write(std::string("is_signed_in -> ") + (signed_in_ ? "true" : "false"));
    return signed_in_;
}

void GamesServices::sign_in(std::function<void(bool)> done) {
    signed_in_ = online_;
    write(std::string("sign_in -> ") + (signed_in_ ? "signed in" : "failed: offline"));
    // The row is written once, not again at each sign-in.
    if (signed_in_ && !remembered_) remember_sign_in();
    finish(done, signed_in_);
}

// Every path ends in finish(), so the callback gets exactly one answer, refusals included.
void GamesServices::submit_score(std::int64_t score, const std::string& leaderboard_id,
                                 std::function<void(bool)> done) {
    const std::string call = "submit_score score=" + std::to_string(score) +
                             " leaderboard=" + log_quoted(leaderboard_id);
    if (!signed_in_) {
        write(call + " refused: not signed in");
        return finish(done, false);
    }
    if (!table_ready_) {
        write(call + " failed: no score table");
        return finish(done, false);
    }
    Statement insert = prepare(
        db_, "INSERT OR IGNORE INTO leaderboard_scores(board, score, date) VALUES(?, ?, ?)");
    const std::string date = calendar_.today().iso();
    bool ok = false;
    if (insert) {
        bind_text(insert.get(), 1, leaderboard_id);
        sqlite3_bind_int64(insert.get(), 2, score);
        bind_text(insert.get(), 3, date);
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
    }
    // An ignored duplicate also steps to SQLITE_DONE, and only the change count tells it apart.
    // Submitting 500 twice stores one row; the second call changes 0 rows, keeps the first date
    // and still reports true.
    if (!ok)
        write(call + " failed: " + sqlite3_errmsg(db_));
    else if (sqlite3_changes(db_) == 0)
        write(call + " kept: already on the board");
    else
        write(call + " stored date=" + date);
    finish(done, ok);
}

std::vector<LeaderboardRow> GamesServices::top_scores(const std::string& leaderboard_id,
                                                      int count) const {
    std::vector<LeaderboardRow> rows;
    if (!table_ready_) return rows;
    Statement query = prepare(db_,
                              "SELECT score, date FROM leaderboard_scores WHERE board = ?"
                              " ORDER BY score DESC LIMIT ?");
    if (!query) return rows;
    bind_text(query.get(), 1, leaderboard_id);
    sqlite3_bind_int(query.get(), 2, count);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 1));
        // The rank is the row count before the push plus one, so the first row gets 1.
        rows.push_back({static_cast<int>(rows.size()) + 1, sqlite3_column_int64(query.get(), 0),
                        date ? date : ""});
    }
    return rows;
}

void GamesServices::show_leaderboards() {
    write("show_leaderboards");
    open_panel(settings_.leaderboard_id);
}

void GamesServices::show_leaderboard(const std::string& leaderboard_id) {
    write("show_leaderboard id=" + log_quoted(leaderboard_id));
    open_panel(leaderboard_id);
}

void GamesServices::open_panel(const std::string& leaderboard_id) {
    // The panel opens at once with what the board already holds; answers to the refresh redraw it
    // through on_change. The id is not used here.
    if (board_) {
        board_->refresh();
        return show_online_board();
    }
    overlay_.open_leaderboard("Leaderboard", top_scores(leaderboard_id, kShownScores));
}

void GamesServices::set_online_board(BoardClient* board) {
    // The old board's callback captures this object, so it is cleared before the pointer changes;
    // that board must still be alive here.
    if (board_) board_->on_change = nullptr;
    board_ = board;
    if (board_)
        board_->on_change = [this] {
            // Redraws only a panel that is still open; otherwise a late answer would reopen one
            // the player had closed.
            if (overlay_.leaderboard()) show_online_board();
        };
}

void GamesServices::show_online_board() {
    const BoardView& all = board_->view("alltime");
    const BoardView& week = board_->view("weekly");
    std::vector<LeaderboardRow> rows;
    for (const BoardEntry& e : all.top)
        rows.push_back({static_cast<int>(e.rank), e.score, ""});
    auto place = [](const BoardView& v) {
        return v.my_rank ? "#" + std::to_string(*v.my_rank) : std::string("-");
    };
    // Where the player stands, with the neighbours, the player's own row in brackets.
    std::string best;
    // With rank 3 overall, 1 this week and two neighbours, the line reads "You: #3, this week #1;
    // 2. 900 [3. 850] 4. 800".
    if (all.loaded) {
        best = "You: " + place(all) + ", this week " + place(week) + ";";
        for (const BoardEntry& e : all.around) {
            const bool me = e.player == board_->player();
            best += std::string(me ? " [" : " ") + std::to_string(e.rank) + ". " +
                    std::to_string(e.score) + (me ? "]" : "");
        }
    }
    // The first match wins, so unsent runs are mentioned even when scores are loaded. This must
    // come before rows is moved into the overlay, as it tests whether rows is empty.
    std::string note = board_->waiting() > 0 ? "offline, will send later"
                       : !all.loaded         ? "offline"
                       : rows.empty()        ? "No scores yet"
                                             : "";
    overlay_.open_leaderboard("Leaderboard", std::move(rows), std::move(best), std::move(note));
}

// Going offline leaves remembered_ alone, which is what lets the player back in later.
void GamesServices::set_online(bool on) {
    online_ = on;
    // Back online, a remembered player is signed in again, as at a launch.
    signed_in_ = on && remembered_;
    write(std::string("sign-in ") + (on ? "online" : "offline"));
}

}  // namespace services
