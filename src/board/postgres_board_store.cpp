/*
 * Keeps players, tickets and scores in PostgreSQL through a fixed pool of libpq connections. The
 * constructor opens the pool and creates the tables. A store call then takes a Lease, which waits
 * for an idle connection and gives it back at the end, and sends its SQL through run() with values
 * bound as text. Progress is stored as JSON text and parsed again on the way out.
 */
#include "board/postgres_board_store.hpp"

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace board {

namespace {

// Each statement says IF NOT EXISTS, so every start can run them. The tickets_follows index allows
// one follower per ticket and leaves out tickets with an empty follows. The scores key gives one
// row per board, period and player, which the upsert in record_run relies on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL,"
    " created BIGINT NOT NULL, progress TEXT NOT NULL, progress_date TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tickets(id TEXT PRIMARY KEY, player TEXT NOT NULL,"
    " build TEXT NOT NULL, seed BIGINT NOT NULL, issued BIGINT NOT NULL, expires BIGINT NOT NULL,"
    " follows TEXT NOT NULL, start TEXT, status TEXT NOT NULL, date TEXT NOT NULL,"
    " log_bytes BIGINT NOT NULL, log_hash TEXT NOT NULL, final_store TEXT);"
    "CREATE INDEX IF NOT EXISTS tickets_player ON tickets(player, status);"
    "CREATE UNIQUE INDEX IF NOT EXISTS tickets_follows ON tickets(follows) WHERE follows <> '';"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, period BIGINT NOT NULL,"
    " player TEXT NOT NULL, score BIGINT NOT NULL, achieved BIGINT NOT NULL,"
    " PRIMARY KEY(board, period, player));";

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// Parameters as text, NULL for nothing.
struct Params {
    // run() passes pointers into these strings, so a Params has to outlive the call; a temporary
    // in the argument list does.
    std::vector<std::optional<std::string>> values;
    Params& text(std::string v) {
        values.emplace_back(std::move(v));
        return *this;
    }
    Params& integer(std::int64_t v) { return text(std::to_string(v)); }
    Params& null() {
        values.emplace_back(std::nullopt);
        return *this;
    }
};

// Runs one statement; a lost connection is reset and the statement tried again.
Result run(pg_conn* c, const char* sql, const Params& p = {}) {
    std::vector<const char*> v;
    for (const auto& x : p.values)
        v.push_back(x ? x->c_str() : nullptr);
    for (int attempt = 0;; ++attempt) {
        // The null type array leaves the server to infer each parameter's type, so integers can
        // travel as text. The last 0 asks for text results, which value() and number() read.
        Result r(PQexecParams(c, sql, static_cast<int>(v.size()), nullptr, v.data(), nullptr,
                              nullptr, 0));
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
        // Another try is made only for a broken connection: 50 resets with 100 ms before each give
        // the database at least five seconds to return. An error on a live connection, such as a
        // duplicate key, throws at once.
        if (PQstatus(c) == CONNECTION_BAD && attempt < 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PQreset(c);
            continue;
        }
        throw std::runtime_error(std::string("board store: ") + PQerrorMessage(c));
    }
}

// Copies the text, because PQgetvalue points into the result. NULL reads as an empty string here,
// so nullable columns go through optional_progress.
std::string value(const Result& r, int row, int col) {
    return PQgetvalue(r.get(), row, col);
}
std::int64_t number(const Result& r, int row, int col) {
    return std::stoll(PQgetvalue(r.get(), row, col));
}
std::optional<Progress> optional_progress(const Result& r, int row, int col) {
    if (PQgetisnull(r.get(), row, col)) return std::nullopt;
    return progress_from_json(nlohmann::json::parse(value(r, row, col)));
}

}  // namespace

// One connection of the pool for the length of a call.
class PostgresBoardStore::Lease {
public:
    // Waits while all connections are in use. A thread that takes a second Lease while holding one
    // can wait for ever on a small pool.
    explicit Lease(PostgresBoardStore& s) : s_(s), c_(s.acquire()) {}
    // Runs on an exception too. PQreset keeps the same pg_conn, so the pointer handed back is
    // still the one listed in all_.
    ~Lease() { s_.release(c_); }
    pg_conn* get() const { return c_; }

private:
    PostgresBoardStore& s_;
    pg_conn* c_;
};

PostgresBoardStore::PostgresBoardStore(const std::string& uri, int connections) : uri_(uri) {
    for (int i = 0; i < connections; ++i) {
        pg_conn* c = PQconnectdb(uri.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            // Copied first, since PQfinish frees the connection's message. The earlier connections
            // are closed by hand because the destructor does not run when the constructor throws.
            std::string message = PQerrorMessage(c);
            PQfinish(c);
            for (pg_conn* o : all_)
                PQfinish(o);
            throw std::runtime_error("postgres: " + message);
        }
        // "Already exists" and the like are no news.
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        all_.push_back(c);
        idle_.push_back(c);
        // A commit is on the disk when a run is answered.
        run(c, "SET synchronous_commit = on");
    }
    Lease l(*this);
    // Servers starting together take turns here, as concurrent CREATE TABLE IF NOT EXISTS
    // statements can collide. The lock belongs to the session, so the same connection has to take
    // it and drop it.
    run(l.get(), "SELECT pg_advisory_lock(7291)");
    // Several statements in one go are only allowed without parameters.
    Result schema(PQexec(l.get(), kSchema));
    if (PQresultStatus(schema.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("postgres: ") + PQerrorMessage(l.get()));
    run(l.get(), "SELECT pg_advisory_unlock(7291)");
}

// Closes leased connections as well, so no call may still be running.
PostgresBoardStore::~PostgresBoardStore() {
    for (pg_conn* c : all_)
        PQfinish(c);
}

pg_conn* PostgresBoardStore::acquire() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [this] { return !idle_.empty(); });
    pg_conn* c = idle_.back();
    idle_.pop_back();
    return c;
}

void PostgresBoardStore::release(pg_conn* c) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(c);
    }
    // Notified after the lock is dropped, so the woken thread need not wait for it.
    free_.notify_one();
}

void PostgresBoardStore::add_player(const Player& p) {
    Lease l(*this);
    run(l.get(),
        "INSERT INTO players(id, secret_hash, created, progress, progress_date)"
        " VALUES($1, $2, $3, $4, $5)",
        Params()
            .text(p.id)
            .text(p.secret_hash)
            .integer(p.created)
            .text(progress_json(p.progress).dump())
            .text(p.progress_date));
}

std::optional<Player> PostgresBoardStore::player(const std::string& id) {
    Lease l(*this);
    Result r = run(
        l.get(), "SELECT secret_hash, created, progress, progress_date FROM players WHERE id = $1",
        Params().text(id));
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return Player{id, value(r, 0, 0), number(r, 0, 1),
                  progress_from_json(nlohmann::json::parse(value(r, 0, 2))), value(r, 0, 3)};
}

void PostgresBoardStore::add_ticket(const Ticket& t) {
    Lease l(*this);
    // Values bind by position, so this order has to match the column list: follows is $7, start
    // $8, status $9. A second ticket with the same non-empty follows breaks the unique index and
    // throws.
    Params p;
    p.text(t.id)
        .text(t.player)
        .text(t.build)
        .integer(t.seed)
        .integer(t.issued)
        .integer(t.expires)
        .text(t.follows);
    if (t.start)
        p.text(progress_json(*t.start).dump());
    else
        p.null();
    p.text(t.status).text(t.date).integer(t.log_bytes).text(t.log_hash);
    run(l.get(),
        "INSERT INTO tickets(id, player, build, seed, issued, expires, follows, start, status,"
        " date, log_bytes, log_hash, final_store)"
        " VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, NULL)",
        p);
}

std::optional<Ticket> PostgresBoardStore::ticket(const std::string& id) {
    Lease l(*this);
    Result r = run(l.get(),
                   "SELECT player, build, seed, issued, expires, follows, start, status, date,"
                   " log_bytes, log_hash, final_store FROM tickets WHERE id = $1",
                   Params().text(id));
    if (PQntuples(r.get()) == 0) return std::nullopt;
    Ticket t;
    t.id = id;
    t.player = value(r, 0, 0);
    t.build = value(r, 0, 1);
    // The column is BIGINT because a seed such as 4000000000 is above INTEGER's 2147483647; the
    // cast brings it back to 32 bits.
    t.seed = static_cast<std::uint32_t>(number(r, 0, 2));
    t.issued = number(r, 0, 3);
    t.expires = number(r, 0, 4);
    t.follows = value(r, 0, 5);
    t.start = optional_progress(r, 0, 6);
    t.status = value(r, 0, 7);
    t.date = value(r, 0, 8);
    t.log_bytes = number(r, 0, 9);
    t.log_hash = value(r, 0, 10);
    t.end = optional_progress(r, 0, 11);
    return t;
}

std::optional<std::string> PostgresBoardStore::ticket_following(const std::string& id) {
    Lease l(*this);
    Result r = run(l.get(), "SELECT id FROM tickets WHERE follows = $1", Params().text(id));
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return value(r, 0, 0);
}

std::optional<std::string> PostgresBoardStore::open_ticket(const std::string& player,
                                                           std::int64_t now) {
    // A ticket that expires at 1000 no longer counts when now is 1000. With several left, the
    // earliest issued one is returned.
    Lease l(*this);
    Result r = run(l.get(),
                   "SELECT id FROM tickets WHERE player = $1 AND status IN ('open', 'active')"
                   " AND expires > $2 ORDER BY issued LIMIT 1",
                   Params().text(player).integer(now));
    if (PQntuples(r.get()) == 0) return std::nullopt;
    return value(r, 0, 0);
}

// Also rejects the ticket that directly follows this one: for A, then B, then C, rejecting A
// changes A and B. An unknown id changes nothing and does not throw.
void PostgresBoardStore::reject_ticket(const std::string& id) {
    Lease l(*this);
    run(l.get(), "UPDATE tickets SET status = 'rejected' WHERE id = $1 OR follows = $1",
        Params().text(id));
}

// Stores a run's outcome: the ticket's final fields, the scores, and the player's progress unless
// `progress` is null. Returns the scores that were new or higher than the stored ones.
std::vector<ScoreRow> PostgresBoardStore::record_run(const Ticket& t,
                                                     const std::vector<ScoreRow>& scores,
                                                     const Player* progress) {
    Lease l(*this);
    for (int attempt = 0;; ++attempt) {
        std::vector<ScoreRow> raised;
        try {
            run(l.get(), "BEGIN");
            Params u;
            u.text(t.status).text(t.date).integer(t.log_bytes).text(t.log_hash);
            if (t.end)
                u.text(progress_json(*t.end).dump());
            else
                u.null();
            u.text(t.id);
            run(l.get(),
                "UPDATE tickets SET status = $1, date = $2, log_bytes = $3, log_hash = $4,"
                " final_store = $5 WHERE id = $6",
                u);
            for (const ScoreRow& s : scores) {
                // With 500 stored, a run of 500 touches no row, so the earlier time stays, and
                // PQcmdTuples says "0"; a run of 501 updates the row and gives "1", as does a
                // player's first score.
                Result r = run(l.get(),
                               "INSERT INTO scores(board, period, player, score, achieved)"
                               " VALUES($1, $2, $3, $4, $5) ON CONFLICT(board, period, player)"
                               " DO UPDATE SET score = excluded.score, achieved = excluded.achieved"
                               " WHERE excluded.score > scores.score",
                               Params()
                                   .text(s.board)
                                   .integer(s.period)
                                   .text(s.player)
                                   .integer(s.score)
                                   .integer(s.achieved));
                if (std::string(PQcmdTuples(r.get())) == "1") raised.push_back(s);
            }
            if (progress)
                run(l.get(), "UPDATE players SET progress = $1, progress_date = $2 WHERE id = $3",
                    Params()
                        .text(progress_json(progress->progress).dump())
                        .text(progress->progress_date)
                        .text(progress->id));
            run(l.get(), "COMMIT");
            return raised;
        } catch (const std::exception&) {
            // A connection lost inside the transaction lost the transaction with it: again.
            if (PQstatus(l.get()) == CONNECTION_OK) {
                // Without this the connection would go back to the pool inside a failed
                // transaction, and later statements on it would be refused. run() is not used
                // because its own exception would replace the one being rethrown.
                PGresult* r = PQexec(l.get(), "ROLLBACK");
                PQclear(r);
                throw;
            }
            if (attempt >= 50) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PQreset(l.get());
        }
    }
}

void PostgresBoardStore::for_each_score(std::int64_t oldest_period,
                                        const std::function<void(const ScoreRow&)>& row) {
    Lease l(*this);
    // Period 0 always comes along: with oldest_period 300, rows of 0, 300 and 301 are read and 299
    // is not. The complete result is in memory before the first callback, and the connection stays
    // leased until the last.
    Result r = run(l.get(),
                   "SELECT board, period, player, score, achieved FROM scores"
                   " WHERE period = 0 OR period >= $1",
                   Params().integer(oldest_period));
    for (int i = 0; i < PQntuples(r.get()); ++i)
        row({value(r, i, 0), number(r, i, 1), value(r, i, 2), number(r, i, 3), number(r, i, 4)});
}

}  // namespace board
