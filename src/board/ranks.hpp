#pragma once
// Exact ranks in O(log n): an order-statistic tree per board and period, held in memory and
// filled from the store at start. Order: higher score first, then the earlier achievement,
// then the player id, so every player has one place and ties stay where they were reached.

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace board {

struct RankKey {
    std::int64_t score = 0;
    std::int64_t achieved = 0;
    std::string player;
    bool operator<(const RankKey& o) const {
        if (score != o.score) return score > o.score;
        if (achieved != o.achieved) return achieved < o.achieved;
        return player < o.player;
    }
};

struct Ranked {
    std::int64_t rank = 0;  // 1 is the top
    RankKey key;
};

class RankIndex {
public:
    // Keeps the better of the player's scores; true when this one is kept.
    bool put(const std::string& player, std::int64_t score, std::int64_t achieved);
    std::optional<Ranked> find(const std::string& player) const;
    // The entries after `after` (from the top without one), at most `limit`.
    std::vector<Ranked> page(const std::optional<RankKey>& after, std::size_t limit) const;
    // The player with up to n above and n below.
    std::vector<Ranked> around(const std::string& player, std::size_t n) const;
    std::size_t size() const { return tree_.size(); }

private:
    using Tree =
        __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>,
                         __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;
    Tree tree_;
    std::unordered_map<std::string, RankKey> by_player_;
};

// The ranks of every board and period: in this server's memory, or shared by several servers.
class RankStore {
public:
    virtual ~RankStore() = default;
    // Keeps the better of the player's scores; true when this one is kept.
    virtual bool put(const std::string& board, std::int64_t period, const std::string& player,
                     std::int64_t score, std::int64_t achieved) = 0;
    virtual std::optional<Ranked> find(const std::string& board, std::int64_t period,
                                       const std::string& player) const = 0;
    virtual std::vector<Ranked> page(const std::string& board, std::int64_t period,
                                     const std::optional<RankKey>& after,
                                     std::size_t limit) const = 0;
    virtual std::vector<Ranked> around(const std::string& board, std::int64_t period,
                                       const std::string& player, std::size_t n) const = 0;
    virtual std::size_t size(const std::string& board, std::int64_t period) const = 0;
    // A board's periods that ended before `period` are no longer asked for.
    virtual void forget_before(const std::string& board, std::int64_t period) = 0;
};

// Every board's index in memory, safe to read from many threads while one writes.
class Ranks : public RankStore {
public:
    bool put(const std::string& board, std::int64_t period, const std::string& player,
             std::int64_t score, std::int64_t achieved) override;
    std::optional<Ranked> find(const std::string& board, std::int64_t period,
                               const std::string& player) const override;
    std::vector<Ranked> page(const std::string& board, std::int64_t period,
                             const std::optional<RankKey>& after, std::size_t limit) const override;
    std::vector<Ranked> around(const std::string& board, std::int64_t period,
                               const std::string& player, std::size_t n) const override;
    std::size_t size(const std::string& board, std::int64_t period) const override;
    void forget_before(const std::string& board, std::int64_t period) override;

private:
    template <class F>
    auto read(const std::string& board, std::int64_t period, F&& f) const {
        std::shared_lock lock(mutex_);
        static const RankIndex empty;
        auto it = boards_.find({board, period});
        return f(it == boards_.end() ? empty : it->second);
    }

    mutable std::shared_mutex mutex_;
    std::map<std::pair<std::string, std::int64_t>, RankIndex> boards_;
};

}  // namespace board
