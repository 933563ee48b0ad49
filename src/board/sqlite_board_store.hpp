#pragma once
// The board in one SQLite file: WAL journal with synchronous=FULL, so an answered write
// survives a crash of the process and of the machine. One connection behind a mutex.

#include <memory>
#include <mutex>

#include "board/store.hpp"

struct sqlite3;

namespace board {

class SqliteBoardStore : public BoardStore {
public:
    // Throws std::runtime_error naming the file when it cannot be opened or set up.
    explicit SqliteBoardStore(const std::string& path);
    ~SqliteBoardStore() override;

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
    std::string kind() const override { return "sqlite"; }

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace board
