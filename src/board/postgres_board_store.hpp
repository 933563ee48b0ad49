#pragma once
// The board in PostgreSQL, for several servers on one database: a small pool of connections
// (so concurrent commits share the server's WAL flushes), synchronous_commit on, every value a
// bound parameter. A lost connection is reset and the statement tried again for a few
// seconds, so a database restart under load is ridden out.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "board/store.hpp"

struct pg_conn;

namespace board {

class PostgresBoardStore : public BoardStore {
public:
    // uri: a libpq connection string ("postgresql:///board?host=/run/postgresql"). Throws
    // std::runtime_error when it cannot connect or set up the tables.
    explicit PostgresBoardStore(const std::string& uri, int connections = 8);
    ~PostgresBoardStore() override;

    void add_player(const Player& player) override;
    std::optional<Player> player(const std::string& id) override;
    void add_ticket(const Ticket& ticket) override;
    std::optional<Ticket> ticket(const std::string& id) override;
    std::optional<std::string> ticket_following(const std::string& id) override;
    std::optional<std::string> open_ticket(const std::string& player, std::int64_t now) override;
    void reject_ticket(const std::string& id) override;
    std::vector<ScoreRow> record_run(const Ticket& ticket, const std::vector<ScoreRow>& scores,
                                     const Player* progress) override;
    void for_each_score(std::int64_t oldest_period,
                        const std::function<void(const ScoreRow&)>& row) override;
    std::string kind() const override { return "postgres"; }

    class Lease;

private:
    pg_conn* acquire();
    void release(pg_conn* c);

    std::string uri_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<pg_conn*> all_, idle_;
};

}  // namespace board
