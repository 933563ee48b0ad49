/*
 * Checks the rank index against a plain sorted list, and the tokens against changes to their id,
 * expiry and key. The index test feeds the same random puts to the index and to a map of best
 * scores, then compares sizes, single ranks, cursor pages and neighbourhoods. The token test
 * passes the time in as an argument, so expiry is tested without waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "board/ranks.hpp"
#include "board/tokens.hpp"

namespace board {
namespace {

// The tree against a sorted list, through improvements, repeats and ties.
TEST(Ranks, AgreeWithSortingEveryScore) {
    // A fixed seed gives the same puts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    RankIndex index;
    std::map<std::string, RankKey> best;
    for (int i = 0; i < 4000; ++i) {
        std::string player = "p" + std::to_string(rng() % 700);
        std::int64_t score = rng() % 50;  // many ties
        std::int64_t at = i;
        bool kept = index.put(player, score, at);
        auto it = best.find(player);
        // An equal score does not replace the old entry: the player keeps the earlier time, and
        // put must return false for it.
        bool better = it == best.end() || score > it->second.score;
        EXPECT_EQ(kept, better);
        if (better) best[player] = {score, at, player};
    }
    std::vector<RankKey> sorted;
    for (auto& [p, k] : best)
        sorted.push_back(k);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(index.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); i += 37) {
        auto r = index.find(sorted[i].player);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rank, static_cast<std::int64_t>(i) + 1);
    }
    // Pages by cursor walk the whole board in order, each row once.
    std::vector<std::string> walked;
    std::optional<RankKey> after;
    for (;;) {
        auto page = index.page(after, 64);
        for (auto& r : page)
            walked.push_back(r.key.player);
        // A page shorter than 64 rows is the last one; if the size were a multiple of 64, one more
        // empty page would end the walk.
        if (page.size() < 64) break;
        after = page.back().key;
        EXPECT_EQ(page.back().rank, static_cast<std::int64_t>(walked.size()));
    }
    ASSERT_EQ(walked.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(walked[i], sorted[i].player);
    // Around: the player with its neighbours, clipped at the ends.
    auto top = index.around(sorted[0].player, 2);
    // Nobody stands above the first player, so only the two below are added: three rows instead of
    // five.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].rank, 1);
    auto mid = index.around(sorted[100].player, 2);
    ASSERT_EQ(mid.size(), 5u);
    EXPECT_EQ(mid[2].key.player, sorted[100].player);
    // Index 100 is rank 101, so two neighbours on each side span ranks 99 to 103.
    EXPECT_EQ(mid[0].rank, 99);
    EXPECT_TRUE(index.around("nobody", 2).empty());
}

TEST(Tokens, OnlyTheirOwnUnexpiredSignaturesPass) {
    Tokens tokens(std::string(64, 'a'), 60);
    Tokens other(std::string(64, 'b'), 60);
    // Issued at 1000 with a life of 60, the token expires at 1060 and is already refused at that
    // very second.
    const std::string t = tokens.issue("00112233445566778899aabbccddeeff", 1000);
    EXPECT_EQ(tokens.verify(t, 1000), "00112233445566778899aabbccddeeff");
    EXPECT_FALSE(tokens.verify(t, 1060));  // expired
    EXPECT_FALSE(other.verify(t, 1000));   // another server's key
    std::string edited = t;
    edited[5] = edited[5] == '0' ? '1' : '0';  // another player's id, same signature
    EXPECT_FALSE(tokens.verify(edited, 1000));
    std::string longer = t;
    longer.replace(longer.find(".1060."), 6, ".9999999999.");  // a later expiry
    EXPECT_FALSE(tokens.verify(longer, 1000));
    EXPECT_FALSE(tokens.verify("", 1000));
    EXPECT_FALSE(tokens.verify("v1.x.1.zz", 1000));
    EXPECT_THROW(Tokens("short", 60), std::invalid_argument);
}

}  // namespace
}  // namespace board
