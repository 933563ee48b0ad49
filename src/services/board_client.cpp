/*
 * Keeps a player's account, tickets and finished runs in SQLite and exchanges them with a score
 * board over HTTP. Calls such as submit() and finish() only queue work or set flags; update()
 * turns these into requests, first for a token, then for a ticket, queued runs and board reads.
 * Answers arrive in callbacks that change the same members, and the asking, sending and reading
 * members keep requests of one kind from overlapping. A session runs from begin() through
 * checkpoint() and submit() to finish(), and one left open is finished at the next start.
 */
#include "services/board_client.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace services {

namespace {

using nlohmann::json;

// CHECK(id = 1) limits the first three tables to one row, which INSERT OR REPLACE overwrites.
// AUTOINCREMENT never hands out a used number again, so a seq names one queued body for good.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS board_account(id INTEGER PRIMARY KEY CHECK(id = 1),"
    " player TEXT NOT NULL, secret TEXT NOT NULL);"
    // The ticket held for the next session, and the session under way.
    "CREATE TABLE IF NOT EXISTS board_held(id INTEGER PRIMARY KEY CHECK(id = 1), ticket TEXT);"
    "CREATE TABLE IF NOT EXISTS board_session(id INTEGER PRIMARY KEY CHECK(id = 1),"
    " ticket TEXT NOT NULL, date TEXT NOT NULL, log TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS board_outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " body TEXT NOT NULL);";

// Upper bound for backoff_, in the same unit as the time passed to update().
constexpr double kLongestWait = 300;

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Gives a null statement when there is no database or the SQL does not compile, so callers test
// the result before they bind or step.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (db) sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// Parameters count from 1, while column() counts from 0. SQLITE_TRANSIENT makes SQLite copy the
// text, so a temporary may be passed.
void bind_text(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string column(sqlite3_stmt* s, int i) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t ? t : "";
}

// Bad JSON gives a discarded value instead of an exception. It is not an object, so the
// is_object() tests of the callers cover it.
json parsed(const std::string& body) {
    return json::parse(body, nullptr, false);
}

// Prefers the server's own message. Status 0 stands for a request that got no answer.
std::string message_of(const HttpAnswer& a) {
    json j = parsed(a.body);
    if (j.is_object() && j.contains("message") && j["message"].is_string())
        return j["message"].get<std::string>();
    return a.status ? "status " + std::to_string(a.status) : "no answer";
}

std::string code_of(const HttpAnswer& a) {
    json j = parsed(a.body);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"];
    return "";
}

// All or nothing: a missing or mistyped field throws inside and gives no ticket. The progress key
// must be present too, but may be null, which leaves progress unset.
std::optional<BoardTicket> ticket_from(const json& j) {
    try {
        BoardTicket t;
        t.id = j.at("ticket").get<std::string>();
        t.follows = j.at("follows").get<std::string>();
        t.seed = j.at("seed").get<std::uint32_t>();
        t.date_from = j.at("date_from").get<std::string>();
        t.date_to = j.at("date_to").get<std::string>();
        if (!j.at("progress").is_null())
            t.progress = store_values_from_json(j.at("progress").dump());
        return t;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes the same keys that ticket_from() reads, so a saved ticket comes back through the same
// parser as one from the server.
json ticket_json(const BoardTicket& t) {
    return {{"ticket", t.id},
            {"follows", t.follows},
            {"seed", t.seed},
            {"date_from", t.date_from},
            {"date_to", t.date_to},
            {"progress", t.progress ? json::parse(store_values_json(*t.progress)) : json(nullptr)}};
}

std::vector<BoardEntry> entries_of(const json& j) {
    std::vector<BoardEntry> out;
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return out;
    for (const auto& e : j["entries"]) {
        // An entry without a whole-number rank is left out; a missing score or player falls back
        // to 0 or an empty name.
        if (!e.is_object() || !e.value("rank", json()).is_number_integer()) continue;
        out.push_back({e["rank"].get<std::int64_t>(), e.value("score", std::int64_t{0}),
                       e.value("player", std::string())});
    }
    return out;
}

}  // namespace

// A database passed in stays the caller's to close. Without one, a private in-memory database
// takes its place, so the same code runs but nothing outlasts the process. The tables must exist
// before load() reads them.
BoardClient::BoardClient(HttpTransport& transport, sqlite3* db, const engine::Log& log,
                         std::string build)
    : transport_(transport), db_(db), log_(log), build_(std::move(build)) {
    if (!db_) {
        own_db_ = sqlite3_open(":memory:", &db_) == SQLITE_OK;
        if (!own_db_) {
            // sqlite3_open() can hand back a handle even when it fails, and that handle still has
            // to be closed.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    exec(kSchema);
    load();
}

BoardClient::~BoardClient() {
    if (own_db_) sqlite3_close(db_);
}

void BoardClient::exec(const char* sql) {
    char* error = nullptr;
    if (db_ && sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        write(std::string("cannot keep its state: ") + (error ? error : "?"));
        sqlite3_free(error);
    }
}

// The outbox is read before the open session, because finish() appends to it: the closing run then
// lands behind the older ones and is not read a second time from the table.
void BoardClient::load() {
    if (auto s = prepare(db_, "SELECT player, secret FROM board_account WHERE id = 1");
        s && sqlite3_step(s.get()) == SQLITE_ROW) {
        player_ = column(s.get(), 0);
        secret_ = column(s.get(), 1);
    }
    if (auto s = prepare(db_, "SELECT ticket FROM board_held WHERE id = 1");
        s && sqlite3_step(s.get()) == SQLITE_ROW) {
        json j = parsed(column(s.get(), 0));
        if (j.is_object()) held_ = ticket_from(j);
    }
    if (auto s = prepare(db_, "SELECT seq, body FROM board_outbox ORDER BY seq"))
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            outbox_.push_back({sqlite3_column_int64(s.get(), 0), column(s.get(), 1)});
    // A session the last launch left open (it ended without closing) is closed with the log
    // it kept.
    if (auto s = prepare(db_, "SELECT ticket, date, log FROM board_session WHERE id = 1");
        s && sqlite3_step(s.get()) == SQLITE_ROW) {
        session_ticket_ = column(s.get(), 0);
        session_date_ = column(s.get(), 1);
        const std::string log = column(s.get(), 2);
        // Ends the read of board_session before finish() deletes its row.
        s.reset();
        write("closing the session the last launch left open");
        finish(log);
    }
}

void BoardClient::save_account() {
    auto s =
        prepare(db_, "INSERT OR REPLACE INTO board_account(id, player, secret) VALUES(1, ?, ?)");
    if (!s) return;
    bind_text(s.get(), 1, player_);
    bind_text(s.get(), 2, secret_);
    sqlite3_step(s.get());
}

// With no ticket held the text "null" is stored; load() parses it to a non-object and so holds
// none.
void BoardClient::save_held() {
    auto s = prepare(db_, "INSERT OR REPLACE INTO board_held(id, ticket) VALUES(1, ?)");
    if (!s) return;
    bind_text(s.get(), 1, held_ ? ticket_json(*held_).dump() : std::string("null"));
    sqlite3_step(s.get());
}

// The row id becomes the seq. If the insert fails, the body still goes out in this run under the
// last seq plus one, for example 8 after 7, but it is lost on a restart.
void BoardClient::queue(std::string body) {
    std::int64_t seq = outbox_.empty() ? 1 : outbox_.back().seq + 1;
    if (auto s = prepare(db_, "INSERT INTO board_outbox(body) VALUES(?)")) {
        bind_text(s.get(), 1, body);
        if (sqlite3_step(s.get()) == SQLITE_DONE) seq = sqlite3_last_insert_rowid(db_);
    }
    outbox_.push_back({seq, std::move(body)});
}

// Hands out a copy and keeps the ticket held until begin(). With none held, the caller goes
// without for now and update() is told to fetch one.
std::optional<BoardTicket> BoardClient::session_ticket() {
    if (held_) return held_;
    want_fresh_ = true;
    return std::nullopt;
}

// Uses the ticket up, on disk as well, so that a restart cannot offer it again. follow_ makes
// update() ask for a ticket that follows this one. The ticket id must be set before checkpoint(),
// which does nothing without it.
void BoardClient::begin(const BoardTicket& ticket, const std::string& date) {
    session_ticket_ = ticket.id;
    session_date_ = date;
    held_.reset();
    save_held();
    follow_ = ticket.id;
    want_fresh_ = false;
    checkpoint("");
}

// Replaces the stored log as a whole, so the caller passes the full log each time, not just what
// is new.
void BoardClient::checkpoint(const std::string& log) {
    if (session_ticket_.empty()) return;
    auto s = prepare(
        db_, "INSERT OR REPLACE INTO board_session(id, ticket, date, log) VALUES(1, ?, ?, ?)");
    if (!s) return;
    bind_text(s.get(), 1, session_ticket_);
    bind_text(s.get(), 2, session_date_);
    bind_text(s.get(), 3, log);
    sqlite3_step(s.get());
}

// The session stays open afterwards, so it can submit more than one run under the same ticket.
void BoardClient::submit(const std::string& log, std::int64_t score) {
    if (session_ticket_.empty()) return;
    queue(json{{"ticket", session_ticket_}, {"date", session_date_}, {"score", score}, {"log", log}}
              .dump());
    checkpoint(log);
    write("run queued, score " + std::to_string(score));
}

// Queues first and deletes after: if the program stops in between, the next launch queues the
// closing again rather than losing it.
void BoardClient::finish(const std::string& log) {
    if (session_ticket_.empty()) return;
    queue(json{{"ticket", session_ticket_}, {"date", session_date_}, {"final", true}, {"log", log}}
              .dump());
    exec("DELETE FROM board_session");
    session_ticket_.clear();
}

void BoardClient::refresh() {
    want_read_ = true;
}

const BoardView& BoardClient::view(const std::string& board) const {
    return board == "weekly" ? weekly_ : alltime_;
}

std::string BoardClient::status() const {
    std::string s = player_.empty() ? "no account" : "player " + player_.substr(0, 8);
    s += reached_ ? ", online" : ", offline";
    s += in_session() ? ", ranked session" : ", unranked session";
    s += ", " + std::to_string(outbox_.size()) + " waiting";
    if (!last_.empty()) s += ", last: " + last_;
    return s;
}

// Waits the current backoff_, then doubles it for the next failure. From 1 the waits are 1, 2, 4
// and so on to 256, then 300 each time.
void BoardClient::failed(double now) {
    reached_ = false;
    retry_at_ = now + backoff_;
    backoff_ = std::min(kLongestWait, backoff_ * 2);
}

// Signs up when no player is known, otherwise opens a session with the stored secret. The callback
// holds this, as the others here do, so the client must outlive answers still to come.
void BoardClient::ask_account() {
    asking_account_ = true;
    auto done = [this](const HttpAnswer& a) {
        asking_account_ = false;
        json j = parsed(a.body);
        if ((a.status == 200 || a.status == 201) && j.is_object() && j.contains("token")) {
            reached_ = true;
            backoff_ = 1;
            if (j.contains("player")) {
                player_ = j.value("player", "");
                secret_ = j.value("secret", "");
                save_account();
                write("signed up as " + player_.substr(0, 8));
            }
            token_ = j.value("token", "");
            return;
        }
        if (a.status == 401) {  // the board no longer knows this device: start afresh
            write("the board refused this device's account: " + message_of(a));
            // Cleared in memory only; the stored row stays until the next sign-up overwrites it.
            // The empty player_ is what makes the next try sign up.
            player_.clear();
            secret_.clear();
        }
        failed(now_);
    };
    if (player_.empty())
        transport_.send("POST", "/v1/players", "{}", "", done);
    else
        transport_.send("POST", "/v1/sessions",
                        json{{"player", player_}, {"secret", secret_}}.dump(), "", done);
}

void BoardClient::take_ticket(const std::string& body) {
    json j = parsed(body);
    auto t = j.is_object() ? ticket_from(j) : std::nullopt;
    if (!t) return;
    held_ = t;
    save_held();
    // A ticket that follows the last session settles that request.
    if (t->follows == follow_) follow_.clear();
    want_fresh_ = false;
}

void BoardClient::ask_ticket() {
    asking_ticket_ = true;
    json body = {{"build", build_}};
    if (!follow_.empty()) body["follows"] = follow_;
    transport_.send("POST", "/v1/tickets", body.dump(), token_, [this](const HttpAnswer& a) {
        asking_ticket_ = false;
        if (a.status == 201) {
            reached_ = true;
            take_ticket(a.body);
            return;
        }
        if (a.status == 401) token_.clear();
        // Other 4xx answers are final: both reasons to ask are dropped, so update() stops asking
        // until session_ticket() or begin() wants a ticket again. 401 and 429 go on to failed()
        // and are retried, after a 401 with a new token.
        if (a.status >= 400 && a.status < 500 && a.status != 401 && a.status != 429) {
            last_ = "no ticket: " + message_of(a);
            write(last_);
            follow_.clear();
            want_fresh_ = false;
            return;
        }
        failed(now_);
    });
}

// Sends the oldest run and keeps it queued, in memory and on disk, until a final answer comes.
// Runs therefore go out one at a time and in order, and a stop in mid-request means sending again,
// not losing the run.
void BoardClient::send_next(double) {
    sending_ = true;
    const Outgoing out = outbox_.front();
    transport_.send(
        "POST", "/v1/runs", out.body, token_, [this, seq = out.seq](const HttpAnswer& a) {
            sending_ = false;
            const std::string code = code_of(a);
            // The run stays in front. With the token gone, the next update() asks for a new one
            // before sending it again.
            if (a.status == 401) {
                token_.clear();
                return;
            }
            // Temporary trouble: the run stays in front and waits out the backoff. previous_open
            // is treated the same way whatever its status.
            if (a.status == 0 || a.status >= 500 || a.status == 429 || code == "previous_open") {
                failed(now_);
                return;
            }
            reached_ = true;
            backoff_ = 1;
            json j = parsed(a.body);
            if (a.status == 200) {
                last_ = j.is_object() && j.contains("score")
                            ? "accepted " + std::to_string(j.value("score", std::int64_t{0}))
                            : "session closed";
            } else {
                last_ = "not accepted: " + message_of(a);
            }
            write(last_);
            // Reached on acceptance and on final refusal alike, so a run the server turns down
            // does not block those behind it.
            if (!outbox_.empty() && outbox_.front().seq == seq) outbox_.pop_front();
            if (auto s = prepare(db_, "DELETE FROM board_outbox WHERE seq = ?")) {
                sqlite3_bind_int64(s.get(), 1, seq);
                sqlite3_step(s.get());
            }
            want_read_ = true;
        });
}

// Clearing the flag first lets a refresh() made during the read start another one later. Each
// board adds 2 to reading_, so update() holds the next read back until all four answers are in.
void BoardClient::read_boards() {
    want_read_ = false;
    for (const char* board : {"alltime", "weekly"}) {
        BoardView* view = std::string(board) == "weekly" ? &weekly_ : &alltime_;
        reading_ += 2;
        transport_.send("GET", std::string("/v1/boards/") + board + "/top?limit=10", "", "",
                        [this, view](const HttpAnswer& a) {
                            --reading_;
                            if (a.status != 200) return failed(now_);
                            view->top = entries_of(parsed(a.body));
                            view->loaded = true;
                            if (on_change) on_change();
                        });
        transport_.send("GET", std::string("/v1/boards/") + board + "/around/" + player_ + "?n=2",
                        "", "", [this, view](const HttpAnswer& a) {
                            --reading_;
                            // A failure here keeps the old neighbours and rank and does not back
                            // off, unlike a failed top list.
                            if (a.status != 200) return;
                            json j = parsed(a.body);
                            view->around = entries_of(j);
                            view->my_rank.reset();
                            if (j.is_object() && j.value("rank", json()).is_number_integer())
                                view->my_rank = j["rank"].get<std::int64_t>();
                            view->players = j.is_object() ? j.value("players", std::int64_t{0}) : 0;
                            if (on_change) on_change();
                        });
    }
}

// now_ is set before the poll so that a callback run by it counts its wait from the present time.
// Polling goes on during a backoff, while new requests wait. The token comes first because tickets
// and runs are sent with it; board reads need player_ for their path.
void BoardClient::update(double now) {
    now_ = now;
    transport_.poll();
    if (now < retry_at_) return;
    if (token_.empty()) {
        if (!asking_account_) ask_account();
        return;
    }
    if (!asking_ticket_ && !held_ && (want_fresh_ || !follow_.empty())) ask_ticket();
    if (!sending_ && !outbox_.empty()) send_next(now);
    if (want_read_ && reading_ == 0 && !player_.empty()) read_boards();
}

}  // namespace services
