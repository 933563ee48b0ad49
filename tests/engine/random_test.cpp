#include <gtest/gtest.h>

#include <set>

#include "engine/date.hpp"
#include "engine/random.hpp"

namespace {

TEST(Random, IntegerDrawsExcludeTheMaximumAndGiveTheMinimumWhenItIsNotGreater) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(r.range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.range(125, 0), 125);
    EXPECT_EQ(r.range(25, 25), 25);
    EXPECT_EQ(r.range(-3, -2), -3);
}

TEST(Random, RealDrawsStayWithinBothEnds) {
    engine::Random r(7);
    for (int i = 0; i < 2000; ++i) {
        float v = r.range(-2.5f, 2.5f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 2.5f);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndScriptsComeFirst) {
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
    a.script({3, 0.25});
    EXPECT_EQ(a.range(0, 2), 3);  // scripted values are not checked against the range
    EXPECT_EQ(a.range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(Date, ParsesOnlyRealDates) {
    EXPECT_EQ(engine::Date::parse_iso("2026-12-24"), (engine::Date{2026, 12, 24}));
    EXPECT_EQ(engine::Date::parse_iso("2024-02-29")->iso(), "2024-02-29");
    for (const char* bad : {"2025-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026-01-01x", ""})
        EXPECT_FALSE(engine::Date::parse_iso(bad)) << bad;
}

}  // namespace
