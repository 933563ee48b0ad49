/*
 * Stores one Redis sorted set per board and period and turns replies into ranked rows. All
 * commands share a single hiredis connection, which is not thread safe, so the mutex is held
 * around them. page() and around() first learn a player's rank through find(), then read an index
 * range through range(). Redis counts ranks from 0; the ranks handed out count from 1.
 */
#include "board/redis_ranks.hpp"

#include <hiredis/hiredis.h>

#include <memory>
#include <stdexcept>

namespace board {

namespace {

struct FreeReply {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, FreeReply>;

std::string key_of(const std::string& board, std::int64_t period) {
    return "bouncefire:board:" + board + ":" + std::to_string(period);
}

}  // namespace

RedisRanks::RedisRanks(const std::string& uri) : uri_(uri) {
    std::lock_guard lock(mutex_);
    connect();
}

RedisRanks::~RedisRanks() {
    if (c_) redisFree(c_);
}

// Callers hold the mutex, because the shared context is freed and replaced here.
void RedisRanks::connect() const {
    if (c_) redisFree(c_);
    const std::string unix_prefix = "unix:";
    if (uri_.rfind(unix_prefix, 0) == 0) {
        c_ = redisConnectUnix(uri_.substr(unix_prefix.size()).c_str());
    } else {
        // The last colon splits the two parts: cache:7000 gives host cache and port 7000.
        auto colon = uri_.rfind(':');
        if (colon == std::string::npos)
            throw std::runtime_error("redis: expected host:port or unix:PATH");
        c_ = redisConnect(uri_.substr(0, colon).c_str(), std::stoi(uri_.substr(colon + 1)));
    }
    if (!c_ || c_->err) {
        // The error text lives inside the context, so it is copied before the context is freed.
        std::string message = c_ ? c_->errstr : "out of memory";
        if (c_) redisFree(c_);
        // Null makes command() connect before its next try and keeps the old context from being
        // freed twice.
        c_ = nullptr;
        throw std::runtime_error("redis " + uri_ + ": " + message);
    }
}

// Every command goes through here: the arguments as binary-safe strings, one reconnect when
// the connection was lost.
template <class... Args>
static Reply command(redisContext*& c, const std::function<void()>& reconnect, const char* format,
                     Args... args) {
    // A null reply means the connection failed and its context is spent. The command may already
    // have run, but ZADD GT and EXPIREAT leave the same state when repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!c) reconnect();
        auto* r = static_cast<redisReply*>(redisCommand(c, format, args...));
        if (r) {
            // An error reply came over a working connection, so it throws without a retry.
            if (r->type == REDIS_REPLY_ERROR) {
                std::string message(r->str, r->len);
                freeReplyObject(r);
                throw std::runtime_error("redis: " + message);
            }
            return Reply(r);
        }
        reconnect();
    }
    throw std::runtime_error("redis: no answer");
}

bool RedisRanks::put(const std::string& board, std::int64_t period, const std::string& player,
                     std::int64_t score, std::int64_t) {
    std::lock_guard lock(mutex_);
    const std::string key = key_of(board, period), s = std::to_string(score);
    // GT only raises an existing score, and CH makes the reply count changed members as well as
    // new ones. With 500 stored, putting 700 answers 1 and then putting 600 answers 0.
    Reply r = command(
        c_, [this] { connect(); }, "ZADD %b GT CH %b %b", key.data(), key.size(), s.data(),
        s.size(), player.data(), player.size());
    if (period > 0) {
        // A week's set goes a week after the week ends.
        const std::string at = std::to_string(period + 7 * 86400);
        command(
            c_, [this] { connect(); }, "EXPIREAT %b %b", key.data(), key.size(), at.data(),
            at.size());
    }
    return r->type == REDIS_REPLY_INTEGER && r->integer > 0;
}

std::optional<Ranked> RedisRanks::find(const std::string& board, std::int64_t period,
                                       const std::string& player) const {
    std::lock_guard lock(mutex_);
    const std::string key = key_of(board, period);
    Reply rank = command(
        c_, [this] { connect(); }, "ZREVRANK %b %b", key.data(), key.size(), player.data(),
        player.size());
    // A player who is not in the set gets a nil reply instead of an integer.
    if (rank->type != REDIS_REPLY_INTEGER) return std::nullopt;
    Reply score = command(
        c_, [this] { connect(); }, "ZSCORE %b %b", key.data(), key.size(), player.data(),
        player.size());
    if (score->type != REDIS_REPLY_STRING) return std::nullopt;
    return Ranked{rank->integer + 1, {std::stoll(std::string(score->str, score->len)), 0, player}};
}

// Bounds are zero-based and inclusive, and the caller holds the mutex. A negative `from` would
// count from the end in Redis and spoil the ranks.
std::vector<Ranked> RedisRanks::range(const std::string& key, long long from, long long to) const {
    std::vector<Ranked> out;
    const std::string a = std::to_string(from), b = std::to_string(to);
    Reply r = command(
        c_, [this] { connect(); }, "ZREVRANGE %b %b %b WITHSCORES", key.data(), key.size(),
        a.data(), a.size(), b.data(), b.size());
    if (r->type != REDIS_REPLY_ARRAY) return out;
    // Members and scores alternate, so a pair at i is row i / 2: with from 10, i = 4 gives rank
    // 13.
    for (std::size_t i = 0; i + 1 < r->elements; i += 2) {
        const redisReply* m = r->element[i];
        const redisReply* s = r->element[i + 1];
        out.push_back({from + static_cast<long long>(i / 2) + 1,
                       {std::stoll(std::string(s->str, s->len)), 0, std::string(m->str, m->len)}});
    }
    return out;
}

std::vector<Ranked> RedisRanks::page(const std::string& board, std::int64_t period,
                                     const std::optional<RankKey>& after, std::size_t limit) const {
    long long from = 0;
    if (after) {
        // Resumes after the cursor's player where it stands now.
        auto at = find(board, period, after->player);
        // A rank counted from 1 is the zero-based index of the next row: after rank 10, a limit of
        // 10 reads indexes 10 to 19.
        if (at) from = at->rank;
    }
    // Locked only after find() returns, since find() takes the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    return range(key_of(board, period), from, from + static_cast<long long>(limit) - 1);
}

std::vector<Ranked> RedisRanks::around(const std::string& board, std::int64_t period,
                                       const std::string& player, std::size_t n) const {
    auto me = find(board, period, player);
    if (!me) return {};
    const long long at = me->rank - 1, k = static_cast<long long>(n);
    std::lock_guard lock(mutex_);
    // Rank 3 with n = 5 gives at = 2, so the range is 0 to 7 instead of starting at -3.
    return range(key_of(board, period), at > k ? at - k : 0, at + k);
}

std::size_t RedisRanks::size(const std::string& board, std::int64_t period) const {
    std::lock_guard lock(mutex_);
    const std::string key = key_of(board, period);
    Reply r = command(
        c_, [this] { connect(); }, "ZCARD %b", key.data(), key.size());
    return r->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(r->integer) : 0;
}

}  // namespace board
