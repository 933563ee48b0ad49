#pragma once
// Ranks shared by several board servers on one PostgreSQL: a Redis sorted set per board and
// period (ZADD GT keeps each player's best, ZREVRANK answers a rank in O(log n)). Each server
// adds every score it reads at start, which changes nothing already there. Equal scores are
// ordered by player id here (Redis orders ties by member), not by who reached them first.

#include <mutex>
#include <string>

#include "board/ranks.hpp"

struct redisContext;

namespace board {

class RedisRanks : public RankStore {
public:
    // uri: unix:/path/to/socket or host:port. Throws std::runtime_error when it cannot connect.
    explicit RedisRanks(const std::string& uri);
    ~RedisRanks() override;

    bool put(const std::string& board, std::int64_t period, const std::string& player,
             std::int64_t score, std::int64_t achieved) override;
    std::optional<Ranked> find(const std::string& board, std::int64_t period,
                               const std::string& player) const override;
    std::vector<Ranked> page(const std::string& board, std::int64_t period,
                             const std::optional<RankKey>& after, std::size_t limit) const override;
    std::vector<Ranked> around(const std::string& board, std::int64_t period,
                               const std::string& player, std::size_t n) const override;
    std::size_t size(const std::string& board, std::int64_t period) const override;
    // Past weeks' sets expire by themselves (see put).
    void forget_before(const std::string&, std::int64_t) override {}

private:
    std::vector<Ranked> range(const std::string& key, long long from, long long to) const;
    void connect() const;

    std::string uri_;
    mutable std::mutex mutex_;
    mutable redisContext* c_ = nullptr;
};

}  // namespace board
