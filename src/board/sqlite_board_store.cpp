/*
 * Keeps players, tickets and best scores in three SQLite tables, with progress stored as JSON
 * text. Each read or write locks the mutex for its whole length and then prepares a fresh
 * Statement, so the lock must be taken first and outlive it. A closing run touches all three
 * tables, and record_run makes that one transaction. SQLite failures from preparing or stepping
 * surface as std::runtime_error, while a lookup that finds nothing returns nullopt.
 */
#include "board/sqlite_board_store.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace board {

namespace {

// Run at every open, so each statement must tolerate what already exists. IF NOT EXISTS also means
// that editing a column here leaves a table in an existing file as it was. The primary key of
// scores is the conflict target of the upsert in record_run, so the two must change together. The
// partial index skips empty follows, letting any number of tickets follow none.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY NOT NULL, secret_hash TEXT NOT NULL,"
    " created INTEGER NOT NULL, progress TEXT NOT NULL, progress_date TEXT NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS tickets(id TEXT PRIMARY KEY NOT NULL, player TEXT NOT NULL,"
    " build TEXT NOT NULL, seed INTEGER NOT NULL, issued INTEGER NOT NULL,"
    " expires INTEGER NOT NULL, follows TEXT NOT NULL, start TEXT, status TEXT NOT NULL,"
    " date TEXT NOT NULL, log_bytes INTEGER NOT NULL, log_hash TEXT NOT NULL, final_store TEXT)"
    " WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS tickets_player ON tickets(player, status);"
    // One session follows another, never two: a second ticket from the same start would let a
    // player keep the better of two seeds.
    "CREATE UNIQUE INDEX IF NOT EXISTS tickets_follows ON tickets(follows) WHERE follows != '';"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, period INTEGER NOT NULL,"
    " player TEXT NOT NULL, score INTEGER NOT NULL, achieved INTEGER NOT NULL,"
    " PRIMARY KEY(board, period, player)) WITHOUT ROWID;";

// Owns one prepared statement from prepare to finalize. Parameters count from 1 and columns from
// 0, as in SQLite itself. The binders return the statement so that calls chain.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // When this fails s_ stays null, so throwing from the constructor, which skips the
        // destructor, leaks nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("board store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(s_); }
    // A copy would finalize the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers bind temporaries such as a
        // dumped JSON string, which are gone before the statement steps.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Statement& null(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    // Steps once: true with a row ready to read, false when the statement is done. Anything else
    // throws, including a broken unique constraint or a lock still held after the busy timeout.
    bool row() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("board store: ") + sqlite3_errmsg(db_));
        return false;
    }
    void run() { row(); }
    std::string col_text(int i) const {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form. NULL
        // reads as an empty string; use col_null where the two differ.
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : "";
    }
    bool col_null(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
    std::int64_t col_int(int i) const { return sqlite3_column_int64(s_, i); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        // SQLite allocated the message, so it is copied and freed before the throw.
        sqlite3_free(error);
        throw std::runtime_error("board store: " + message);
    }
}

// Tests for NULL before reading the text, since a column's type is only dependable before a
// conversion.
std::optional<Progress> optional_progress(const Statement& s, int i) {
    if (s.col_null(i)) return std::nullopt;
    return progress_from_json(nlohmann::json::parse(s.col_text(i)));
}

}  // namespace

SqliteBoardStore::SqliteBoardStore(const std::string& path) : path_(path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still hand back a handle that needs closing; closing null does
        // nothing.
        sqlite3_close(db_);
        throw std::runtime_error(path + ": " + message);
    }
    try {
        // Waits up to 5000 ms for another connection's lock. Set first, because the journal switch
        // and the schema may already need one.
        sqlite3_busy_timeout(db_, 5000);
        // FULL: a commit is on the disk, not only handed to the system, when a run is answered.
        exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        exec(db_, kSchema);
    } catch (const std::exception& e) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        throw std::runtime_error(path + ": " + e.what());
    }
}

SqliteBoardStore::~SqliteBoardStore() {
    sqlite3_close(db_);
}

// An id already present breaks the primary key and throws; the existing row is kept.
void SqliteBoardStore::add_player(const Player& p) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO players(id, secret_hash, created, progress, progress_date)"
                " VALUES(?, ?, ?, ?, ?)");
    s.text(1, p.id).text(2, p.secret_hash).integer(3, p.created);
    s.text(4, progress_json(p.progress).dump()).text(5, p.progress_date).run();
}

std::optional<Player> SqliteBoardStore::player(const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT secret_hash, created, progress, progress_date FROM players WHERE id = ?");
    s.text(1, id);
    if (!s.row()) return std::nullopt;
    Player p;
    p.id = id;
    p.secret_hash = s.col_text(0);
    p.created = s.col_int(1);
    p.progress = progress_from_json(nlohmann::json::parse(s.col_text(2)));
    p.progress_date = s.col_text(3);
    return p;
}

// Inserts final_store as NULL whatever t.end holds; only record_run fills it. A second ticket
// following the same one breaks tickets_follows and throws from run.
void SqliteBoardStore::add_ticket(const Ticket& t) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO tickets(id, player, build, seed, issued, expires, follows, start,"
                " status, date, log_bytes, log_hash, final_store)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    s.text(1, t.id).text(2, t.player).text(3, t.build).integer(4, t.seed);
    s.integer(5, t.issued).integer(6, t.expires).text(7, t.follows);
    if (t.start)
        s.text(8, progress_json(*t.start).dump());
    else
        s.null(8);
    s.text(9, t.status).text(10, t.date).integer(11, t.log_bytes).text(12, t.log_hash).run();
}

// The column numbers follow the SELECT list, 0 for player to 11 for final_store, so a column added
// in the middle shifts those after it.
std::optional<Ticket> SqliteBoardStore::ticket(const std::string& id) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT player, build, seed, issued, expires, follows, start, status, date,"
                " log_bytes, log_hash, final_store FROM tickets WHERE id = ?");
    s.text(1, id);
    if (!s.row()) return std::nullopt;
    Ticket t;
    t.id = id;
    t.player = s.col_text(0);
    t.build = s.col_text(1);
    // Stored as a signed 64-bit integer, so even 4294967295 comes back unchanged.
    t.seed = static_cast<std::uint32_t>(s.col_int(2));
    t.issued = s.col_int(3);
    t.expires = s.col_int(4);
    t.follows = s.col_text(5);
    t.start = optional_progress(s, 6);
    t.status = s.col_text(7);
    t.date = s.col_text(8);
    t.log_bytes = s.col_int(9);
    t.log_hash = s.col_text(10);
    t.end = optional_progress(s, 11);
    return t;
}

std::optional<std::string> SqliteBoardStore::ticket_following(const std::string& id) {
    std::lock_guard lock(mutex_);
    // The unique index allows at most one match for a real id. The id must not be empty, as that
    // would match tickets that follow none.
    Statement s(db_, "SELECT id FROM tickets WHERE follows = ?");
    s.text(1, id);
    if (!s.row()) return std::nullopt;
    return s.col_text(0);
}

// Returns the earliest issued match. Expiry is strict: at now = 1000 a ticket expiring at 1000 is
// over, one expiring at 1001 still counts.
std::optional<std::string> SqliteBoardStore::open_ticket(const std::string& player,
                                                         std::int64_t now) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id FROM tickets WHERE player = ? AND status IN ('open', 'active')"
                " AND expires > ? ORDER BY issued LIMIT 1");
    s.text(1, player).integer(2, now);
    if (!s.row()) return std::nullopt;
    return s.col_text(0);
}

void SqliteBoardStore::reject_ticket(const std::string& id) {
    std::lock_guard lock(mutex_);
    // ?1 appears twice but is bound once, so the ticket and its follower change in a single
    // statement.
    Statement s(db_, "UPDATE tickets SET status = 'rejected' WHERE id = ?1 OR follows = ?1");
    s.text(1, id).run();
}

std::vector<ScoreRow> SqliteBoardStore::record_run(const Ticket& t,
                                                   const std::vector<ScoreRow>& scores,
                                                   const Player* progress) {
    std::lock_guard lock(mutex_);
    std::vector<ScoreRow> raised;
    // Takes the write lock up front, so any wait for another writer happens before the first
    // change. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    exec(db_, "BEGIN IMMEDIATE");
    try {
        Statement u(db_,
                    "UPDATE tickets SET status = ?, date = ?, log_bytes = ?, log_hash = ?,"
                    " final_store = ? WHERE id = ?");
        u.text(1, t.status).text(2, t.date).integer(3, t.log_bytes).text(4, t.log_hash);
        if (t.end)
            u.text(5, progress_json(*t.end).dump());
        else
            u.null(5);
        u.text(6, t.id).run();
        for (const ScoreRow& r : scores) {
            // Over a stored 500, a new 620 replaces score and time. Another 500 fails the WHERE,
            // so the row keeps its earlier time and wins the tie.
            Statement s(db_,
                        "INSERT INTO scores(board, period, player, score, achieved)"
                        " VALUES(?, ?, ?, ?, ?) ON CONFLICT(board, period, player) DO UPDATE"
                        " SET score = excluded.score, achieved = excluded.achieved"
                        " WHERE excluded.score > scores.score");
            s.text(1, r.board).integer(2, r.period).text(3, r.player).integer(4, r.score);
            s.integer(5, r.achieved).run();
            // Counts the rows of the latest write only, so it must be read before another
            // statement runs: 1 for an insert or a raise, 0 when the old score stood.
            if (sqlite3_changes(db_) > 0) raised.push_back(r);
        }
        if (progress) {
            Statement p(db_, "UPDATE players SET progress = ?, progress_date = ? WHERE id = ?");
            p.text(1, progress_json(progress->progress).dump()).text(2, progress->progress_date);
            p.text(3, progress->id).run();
        }
        exec(db_, "COMMIT");
    } catch (...) {
        // Calls SQLite directly because exec could throw here and hide the error being passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return raised;
}

// Rows go to the callback one by one with the mutex held, so it must not call back into this
// store, which would deadlock. Period 0, the all-time scores, passes whatever the oldest period.
void SqliteBoardStore::for_each_score(std::int64_t oldest_period,
                                      const std::function<void(const ScoreRow&)>& row) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT board, period, player, score, achieved FROM scores"
                " WHERE period = 0 OR period >= ?");
    s.integer(1, oldest_period);
    while (s.row())
        row({s.col_text(0), s.col_int(1), s.col_text(2), s.col_int(3), s.col_int(4)});
}

}  // namespace board
