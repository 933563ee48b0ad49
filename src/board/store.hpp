#pragma once
// What the board keeps, behind one interface for SQLite (one file, the default) and
// PostgreSQL (several servers). Every write is durable when the call returns, and every
// statement takes its values as bound parameters.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/progress.hpp"

namespace board {

struct Player {
    std::string id;           // 32 hex digits
    std::string secret_hash;  // of the device secret
    std::int64_t created = 0;
    Progress progress;          // what the last closed run left: the next ticket starts here
    std::string progress_date;  // that run's date, so dates only move forward
};

// A single-use run ticket: one session of the game, submitted as growing logs (each one the
// whole session so far, ending on a game-over screen) and closed by its final log.
struct Ticket {
    std::string id, player, build;
    std::uint32_t seed = 0;
    std::int64_t issued = 0, expires = 0;
    std::string follows;            // the ticket whose final log's store this one starts from
    std::optional<Progress> start;  // the progress it starts from when it follows none
    std::string status =
        "open";                  // open, active (a log accepted), closed (final accepted), rejected
    std::string date;            // the session's date, fixed by its first log
    std::int64_t log_bytes = 0;  // the longest accepted log, which the next must extend
    std::string log_hash;
    std::optional<Progress> end;  // the store the final log left
};

struct ScoreRow {
    std::string board;
    std::int64_t period = 0;  // the end of the board's period (unix seconds); 0: no end
    std::string player;
    std::int64_t score = 0;
    std::int64_t achieved = 0;  // unix milliseconds, ties go to the earlier
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    virtual void add_player(const Player& player) = 0;
    virtual std::optional<Player> player(const std::string& id) = 0;
    virtual void add_ticket(const Ticket& ticket) = 0;
    virtual std::optional<Ticket> ticket(const std::string& id) = 0;
    // The ticket issued to follow `id`, so asking twice gets the same one.
    virtual std::optional<std::string> ticket_following(const std::string& id) = 0;
    // A ticket of the player's that is neither closed nor rejected and has not expired.
    virtual std::optional<std::string> open_ticket(const std::string& player, std::int64_t now) = 0;
    // Marks a ticket refused (a refused run ends its session), and the one issued to follow
    // it, which can no longer start where it was meant to.
    virtual void reject_ticket(const std::string& id) = 0;

    // In one durable transaction: the ticket's new state, each score kept where it beats the
    // board's (returns those that did), and when the ticket closed, the player's progress.
    virtual std::vector<ScoreRow> record_run(const Ticket& ticket,
                                             const std::vector<ScoreRow>& scores,
                                             const Player* progress) = 0;

    // Every score of the boards' current periods (and all-time), for the rank index at start.
    virtual void for_each_score(std::int64_t oldest_period,
                                const std::function<void(const ScoreRow&)>& row) = 0;
    virtual std::string kind() const = 0;
};

}  // namespace board
