/*
 * Checks the engine's random draws and its parsing of ISO dates. A draw gets its value in one of
 * two ways: from a sequence fixed by the seed, or from scripted values handed over beforehand,
 * which are used first and in order. A scripted value must be one the requested range could give,
 * or the draw throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "engine/date.hpp"
#include "engine/random.hpp"

namespace {

TEST(Random, IntegerDrawsExcludeTheMaximumAndGiveTheMinimumWhenItIsNotGreater) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(r.range(0, 4));
    // The set must match exactly: 4 never appears, and each of the four allowed values turned up
    // at least once.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.range(125, 0), 125);
    EXPECT_EQ(r.range(25, 25), 25);
    // Only one integer lies in [-3, -2), so the result is certain whatever the seed.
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
    // Each of the next three draws uses up one scripted value, whether it asks for an integer or a
    // real.
    a.script({1, 0.25, 125});
    EXPECT_EQ(a.range(0, 2), 1);
    EXPECT_EQ(a.range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(a.range(125, 0), 125);  // an empty range takes its scripted minimum too
    EXPECT_FALSE(a.scripted_pending());
    // Generator b made no draws meanwhile, so equality shows that the scripted draws did not
    // advance a's own sequence.
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(Random, AScriptedValueTheDrawCouldNotReturnFailsNamingTheCall) {
    struct Case {
        const char* what;
        double value;
        bool whole;
        float lo, hi;  // an integer draw asks lo up to hi, a real draw lo to hi
        bool accepted;
    };
    // The 0.9 case is subtle: as a double it lies slightly above 0.9f, which is about 0.89999998,
    // yet it must be accepted as the upper end, while 0.91 must not.
    const std::vector<Case> cases{
        {"the top of an integer range", 4, true, 0, 5, true},
        {"the excluded maximum", 5, true, 0, 5, false},
        {"below the minimum", -1, true, 0, 5, false},
        {"a fraction for an integer draw", 1.5, true, 0, 5, false},
        {"anything but the minimum of an empty range", 51, true, 50, 50, false},
        {"the minimum of an empty range", 50, true, 50, 40, true},
        {"both ends of a real range", 0.9, false, 0, 0.9f, true},
        {"just past a real range", 0.91, false, 0, 0.9f, false},
        {"below a negative real range", -1, false, -0.9f, 0, false},
    };
    for (const auto& c : cases) {
        engine::Random r;
        r.script(c.value);
        auto draw = [&] {
            if (c.whole)
                r.range(static_cast<int>(c.lo), static_cast<int>(c.hi));
            else
                r.range(c.lo, c.hi);
        };
        if (c.accepted) {
            EXPECT_NO_THROW(draw()) << c.what;
            continue;
        }
        // ADD_FAILURE is reached only if the draw returns without throwing.
        try {
            draw();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::logic_error& e) {
            // The message must name the file that made the draw, so a bad script can be traced to
            // its call.
            EXPECT_THAT(e.what(), testing::HasSubstr("random_test.cpp:")) << c.what;
        }
    }
}

// The rejected texts cover a 29 February outside a leap year, a month past 12, fields that are too
// short, a trailing character and empty input.
TEST(Date, ParsesOnlyRealDates) {
    EXPECT_EQ(engine::Date::parse_iso("2026-12-24"), (engine::Date{2026, 12, 24}));
    EXPECT_EQ(engine::Date::parse_iso("2024-02-29")->iso(), "2024-02-29");
    for (const char* bad : {"2025-02-29", "2026-13-01", "2026-1-01", "26-01-01", "2026-01-01x", ""})
        EXPECT_FALSE(engine::Date::parse_iso(bad)) << bad;
}

}  // namespace
