#pragma once
// The client of the online leaderboard. The board trusts only runs it replays itself, so the
// client sends the player's input of a whole session (from launch), each time a game-over
// screen is reached and once more at its end, under a ticket the board issued before the
// session began; the ticket fixes the random seed, and the store the session starts from is
// the board's (what the last closed session's replay left). The account (an id and a device
// secret), the ticket held for the next session and the runs not yet sent live in the game's
// own database, so nothing is lost offline; sends are retried with a growing wait and never
// hold up play. Answers reach the game in update(), on the game's thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.hpp"
#include "engine/store.hpp"
#include "services/store_json.hpp"

struct sqlite3;

namespace services {

struct HttpAnswer {
    int status = 0;  // 0: no answer came (offline, refused, timed out)
    std::string body;
};

// How the client reaches the board: a background thread on desktop, fetch in a browser.
class HttpTransport {
public:
    using Done = std::function<void(const HttpAnswer&)>;
    virtual ~HttpTransport() = default;
    // Starts a request; `done` runs inside a later poll().
    virtual void send(const std::string& method, const std::string& path, const std::string& body,
                      const std::string& token, Done done) = 0;
    virtual void poll() = 0;
    // Whether answers come while the caller waits in a loop of poll(): a browser's fetch
    // answers only once the page's code has handed the browser back its turn.
    virtual bool can_wait() const { return true; }
};

struct BoardTicket {
    std::string id, follows;
    std::uint32_t seed = 0;
    std::string date_from, date_to;        // the dates a session on it may have
    std::optional<StoreEntries> progress;  // the start, unless it follows another ticket
};

struct BoardEntry {
    std::int64_t rank = 0, score = 0;
    std::string player;
};

struct BoardView {
    bool loaded = false;
    std::vector<BoardEntry> top;     // at most 10
    std::vector<BoardEntry> around;  // the player and neighbours
    std::optional<std::int64_t> my_rank;
    std::int64_t players = 0;
};

class BoardClient {
public:
    // db: the game's database (null: one in memory); build: the play version.
    BoardClient(HttpTransport& transport, sqlite3* db, const engine::Log& log, std::string build);
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    // Once a frame: takes the answers, sends what waits. now: seconds on a steady clock.
    void update(double now);

    // The ticket a session starting now would play on, when one is at hand; otherwise one
    // is asked for.
    std::optional<BoardTicket> session_ticket();
    // The session started on this ticket: it is spent, and the next one is asked for.
    void begin(const BoardTicket& ticket, const std::string& date);
    bool in_session() const { return !session_ticket_.empty(); }
    // The session's log so far, kept so a session cut short is closed at the next launch.
    void checkpoint(const std::string& log);
    // A game-over screen: the log so far and its score, to send.
    void submit(const std::string& log, std::int64_t score);
    // The end of the session: its whole log, to send as its last.
    void finish(const std::string& log);

    void refresh();
    const BoardView& view(const std::string& board) const;
    std::size_t waiting() const { return outbox_.size(); }
    bool idle() const { return outbox_.empty() && !busy(); }
    const std::string& player() const { return player_; }
    // The last try went unanswered and the next waits: nothing will come soon.
    bool offline() const { return !reached_ && now_ < retry_at_; }
    // One line: account, connection, what waits, the last answer.
    std::string status() const;
    // Runs after a view changes (the open panel shows it).
    std::function<void()> on_change;

private:
    struct Outgoing {
        std::int64_t seq;
        std::string body;
    };
    bool busy() const { return asking_account_ || asking_ticket_ || sending_ || reading_ > 0; }
    void exec(const char* sql);
    void load();
    void save_account();
    void save_held();
    void queue(std::string body);
    void send_next(double now);
    void failed(double now);
    void ask_account();
    void ask_ticket();
    void read_boards();
    void take_ticket(const std::string& body);
    void write(const std::string& line) const { log_.write("board: " + line); }

    HttpTransport& transport_;
    sqlite3* db_;
    bool own_db_ = false;
    const engine::Log& log_;
    std::string build_;

    std::string player_, secret_, token_;
    std::optional<BoardTicket> held_;  // for the next session
    std::string follow_;               // the ticket the next one should follow
    bool want_fresh_ = false;
    std::string session_ticket_, session_date_;
    std::deque<Outgoing> outbox_;

    bool asking_account_ = false, asking_ticket_ = false, sending_ = false;
    int reading_ = 0;
    bool want_read_ = false;
    bool reached_ = false;  // the last request was answered
    double now_ = 0, retry_at_ = 0, backoff_ = 1;
    std::string last_;
    BoardView alltime_, weekly_;
};

}  // namespace services
