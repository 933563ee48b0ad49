/*
 * Ranks players with an ordered tree, and a map by player that finds the key each one has in it;
 * put() changes both together, as a stale key would break later lookups. Ranks chooses the index
 * for a board and period, under an exclusive lock for changes and a shared one for reads.
 */
#include "board/ranks.hpp"

#include <mutex>

namespace board {

bool RankIndex::put(const std::string& player, std::int64_t score, std::int64_t achieved) {
    auto it = by_player_.find(player);
    if (it != by_player_.end()) {
        // A tie is refused too, so the first time a score was reached stays. The old key has to
        // leave the tree, or the player would hold two places.
        if (score <= it->second.score) return false;
        tree_.erase(it->second);
    }
    RankKey key{score, achieved, player};
    tree_.insert(key);
    by_player_[player] = std::move(key);
    return true;
}

std::optional<Ranked> RankIndex::find(const std::string& player) const {
    auto it = by_player_.find(player);
    if (it == by_player_.end()) return std::nullopt;
    // order_of_key counts the keys ahead of this one, so the top player has 0 and gets rank 1.
    return Ranked{static_cast<std::int64_t>(tree_.order_of_key(it->second)) + 1, it->second};
}

std::vector<Ranked> RankIndex::page(const std::optional<RankKey>& after, std::size_t limit) const {
    std::vector<Ranked> out;
    // `after` need not be in the tree any more: upper_bound finds the first entry behind that
    // place.
    auto it = after ? tree_.upper_bound(*after) : tree_.begin();
    // Counts the entries ahead of the page: after rank 50 it is 50, and ++rank makes the first row
    // 51. end() cannot be dereferenced, hence the 0.
    std::int64_t rank = it == tree_.end() ? 0 : static_cast<std::int64_t>(tree_.order_of_key(*it));
    for (; it != tree_.end() && out.size() < limit; ++it)
        out.push_back({++rank, *it});
    return out;
}

std::vector<Ranked> RankIndex::around(const std::string& player, std::size_t n) const {
    std::vector<Ranked> out;
    auto me = find(player);
    if (!me) return out;
    std::size_t at = static_cast<std::size_t>(me->rank - 1);
    // Avoids unsigned wrap-around near the top: rank 3 with n = 5 has at = 2, starts at 0 and
    // lists ranks 1 to 8.
    std::size_t from = at > n ? at - n : 0;
    auto it = tree_.find_by_order(from);
    for (std::size_t i = from; it != tree_.end() && i <= at + n; ++i, ++it)
        out.push_back({static_cast<std::int64_t>(i) + 1, *it});
    return out;
}

bool Ranks::put(const std::string& board, std::int64_t period, const std::string& player,
                std::int64_t score, std::int64_t achieved) {
    std::unique_lock lock(mutex_);
    // operator[] creates the index on a first score.
    return boards_[{board, period}].put(player, score, achieved);
}

std::optional<Ranked> Ranks::find(const std::string& board, std::int64_t period,
                                  const std::string& player) const {
    return read(board, period, [&](const RankIndex& i) { return i.find(player); });
}

std::vector<Ranked> Ranks::page(const std::string& board, std::int64_t period,
                                const std::optional<RankKey>& after, std::size_t limit) const {
    return read(board, period, [&](const RankIndex& i) { return i.page(after, limit); });
}

std::vector<Ranked> Ranks::around(const std::string& board, std::int64_t period,
                                  const std::string& player, std::size_t n) const {
    return read(board, period, [&](const RankIndex& i) { return i.around(player, n); });
}

std::size_t Ranks::size(const std::string& board, std::int64_t period) const {
    return read(board, period, [](const RankIndex& i) { return i.size(); });
}

void Ranks::forget_before(const std::string& board, std::int64_t period) {
    std::unique_lock lock(mutex_);
    for (auto it = boards_.begin(); it != boards_.end();)
        it = it->first.first == board && it->first.second < period ? boards_.erase(it)
                                                                   : std::next(it);
}

}  // namespace board
