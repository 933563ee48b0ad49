#pragma once
// The board's rules, apart from HTTP: anonymous players, run tickets, verified runs and the
// boards. Each call takes the acting player from a verified token, never from the request,
// and answers JSON or throws BoardError.
//
// Starting progress is the board's: a player's progress is the store their last closed
// session's replay left. A ticket either starts from that (when the player has no session
// open) or follows an earlier ticket and starts from what that ticket's final log leaves, so a
// client can hold the next ticket before the current session ends and play offline.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "board/ranks.hpp"
#include "board/replayer.hpp"
#include "board/run_log.hpp"
#include "board/store.hpp"
#include "board/tokens.hpp"
#include "board/verifier.hpp"

namespace board {

struct ServiceConfig {
    RunLimits run;
    ReplayLimits replay;
    std::map<std::string, Build> builds;  // by play version
    std::int64_t ticket_seconds = 7 * 24 * 3600;
};

// Boards: all-time, and the week (Monday 00:00 UTC to the next).
std::int64_t week_end(std::int64_t unix_seconds);
std::string utc_date(std::int64_t unix_seconds);
std::int64_t week_end_of_now();

class BoardService {
public:
    // ranks: null keeps them in this server's memory.
    BoardService(BoardStore& store, const Tokens& tokens, Verifier& verifier, ServiceConfig config,
                 RankStore* ranks = nullptr);

    // Fills the rank index from the store; returns how many scores it read.
    std::size_t load_ranks(std::int64_t now);

    nlohmann::json sign_up(std::int64_t now);
    nlohmann::json renew(const nlohmann::json& body, std::int64_t now);
    // The player a bearer token names (401 otherwise).
    std::string authenticate(const std::string& authorization, std::int64_t now) const;

    nlohmann::json issue_ticket(const std::string& player, const nlohmann::json& body,
                                std::int64_t now);
    nlohmann::json submit_run(const std::string& player, const nlohmann::json& body,
                              std::int64_t now_ms);

    nlohmann::json top(const std::string& board, std::size_t limit, const std::string& cursor,
                       std::int64_t now) const;
    nlohmann::json around(const std::string& board, const std::string& player, std::size_t n,
                          std::int64_t now) const;
    nlohmann::json health() const;

private:
    std::int64_t period_of(const std::string& board, std::int64_t now) const;
    std::mutex& lock_for(const std::string& player);
    ReplayResult verify(const Ticket& ticket, const Build& build, const Progress& start,
                        const std::string& date, const InputLog& input);

    BoardStore& store_;
    const Tokens& tokens_;
    Verifier& verifier_;
    ServiceConfig config_;
    Ranks own_ranks_;
    RankStore& ranks_;
    std::array<std::mutex, 64> player_locks_;
};

}  // namespace board
