// The C-library stand-ins must print and parse exactly as the standard versions do, or the
// browser build's amounts and console answers would differ from the desktop's.
#include "engine/portable.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::portable::fallback::general;
using engine::portable::fallback::parse;
using engine::portable::fallback::shortest;

// to_chars writes no terminating zero, so the string is cut at r.ptr, the end of what was written.
std::string standard_shortest(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Same shape as the helper above so the two results compare directly. The EXPECT only records a
// failure, so the text is still returned and the caller's comparison runs as well.
std::string stand_in_shortest(float v) {
    char buf[64];
    auto r = shortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

// Both zeros, the infinities, a NaN, the largest float, the smallest normal and subnormal ones,
// and every power of two a float can hold, from 2^-149 to 2^127.
std::vector<float> awkward_floats() {
    std::vector<float> v = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.1f,
                            0.3f,
                            1.5f,
                            100.0f,
                            1e7f,
                            1e10f,
                            123456789.0f,
                            16777216.0f,
                            1e-5f,
                            0.0001f,
                            3.4028235e38f,
                            1.17549435e-38f,
                            1e-45f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            9.999999e-5f,
                            2.5f,
                            0.016666668f};
    // Powers of two are where the rounding interval is lopsided.
    for (int e = -149; e <= 127; ++e)
        v.push_back(std::ldexp(1.0f, e));
    return v;
}

// The comparison is between texts, so the NaN needs no special case here and -0 is told from 0.
TEST(PortableNumbers, ShortestTextMatchesTheStandardOnAwkwardValues) {
    for (float v : awkward_floats())
        EXPECT_EQ(stand_in_shortest(v), standard_shortest(v))
            << "bits " << std::bit_cast<std::uint32_t>(v);
}

// Drawing bit patterns rather than numbers spreads the inputs evenly over all exponents, tiny and
// huge alike. The fixed seed repeats the same inputs on every run, and the loop gives up after ten
// mismatches to keep a broken build's output short.
TEST(PortableNumbers, ShortestTextMatchesTheStandardOnRandomBitPatterns) {
    std::mt19937 rng(12345);
    int mismatches = 0;
    for (int i = 0; i < 10000 && mismatches < 10; ++i) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // About one pattern in 256 is a NaN. They use up a turn of the loop without being
        // compared.
        if (std::isnan(v)) continue;
        std::string want = standard_shortest(v);
        std::string got = stand_in_shortest(v);
        if (got != want) ++mismatches;
        EXPECT_EQ(got, want) << "bits " << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(PortableNumbers, ShortestTextMatchesTheStandardOnGameSizedValues) {
    // Positions, speeds and times as the console prints them: small decimals.
    for (int i = -20000; i <= 20000; i += 7) {
        // Hundredths from -200 to 200, which have short decimal forms: i = -1 gives -0.01.
        float v = static_cast<float>(i) / 100.0f;
        EXPECT_EQ(stand_in_shortest(v), standard_shortest(v)) << v;
        // Sixtieths mostly have no short decimal form, so they need more digits: i = -1 gives
        // -0.016666668.
        float w = static_cast<float>(i) / 60.0f;
        EXPECT_EQ(stand_in_shortest(w), standard_shortest(w)) << w;
    }
}

TEST(PortableNumbers, GeneralFormMatchesTheStandard) {
    std::mt19937 rng(7);
    // Several of these sit on a rounding or notation edge. At three digits 999.5 rounds up to
    // 1000, whose exponent then reaches the precision, so the text is 1e+03; at two digits 1.25 is
    // an exact tie.
    std::vector<double> values = {0.0, -0.0, 1.0, 999.5, 1000.0, 1.25, 0.000123, 1e21, 12.5, 99.95};
    // A fraction in [0, 1) times a power of two from 2^-20 to 2^39, so the values stay below about
    // 5.5e11.
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::ldexp(static_cast<double>(rng()) / 4294967296.0,
                                    static_cast<int>(rng() % 60) - 20));
    for (double v : values)
        for (int precision = 1; precision <= 9; ++precision) {
            char want[128], got[128];
            auto w =
                std::to_chars(want, want + sizeof want, v, std::chars_format::general, precision);
            auto g = general(got, got + sizeof got, v, precision);
            EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr))
                << v << " at " << precision;
        }
}

// Both numbers need five characters and are offered two. The third element lies just past the end
// handed over and serves as a guard: it must still hold its x afterwards.
TEST(PortableNumbers, TooSmallABufferIsReportedNotOverrun) {
    char buf[3] = {'x', 'x', 'x'};
    EXPECT_EQ(shortest(buf, buf + 2, 123.5f).ec, std::errc::value_too_large);
    EXPECT_EQ(general(buf, buf + 2, 123.5, 6).ec, std::errc::value_too_large);
    EXPECT_EQ(buf[2], 'x');
}

// Compares the error code, how far the reading got and the value. Both outputs start at -7, so a
// failed parse must also leave its output as the standard one does: for "abc" both should still
// hold -7.
template <class F>
void expect_same_parse(const std::string& text) {
    F want = F(-7), got = F(-7);
    auto w = std::from_chars(text.data(), text.data() + text.size(), want);
    auto g = parse(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(g.ec, w.ec) << '"' << text << '"';
    EXPECT_EQ(g.ptr - text.data(), w.ptr - text.data()) << '"' << text << '"';
    // A NaN never equals itself, so EXPECT_EQ would fail even when both sides agree.
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
    else
        EXPECT_EQ(got, want) << '"' << text << '"';
}

// Many entries are about where reading stops: "12abc" gives 12 and "1e" gives 1, each ending
// before the letter, while a leading plus or space is refused outright. Running each text as both
// types matters for the range cases: 1e39 is too large for a float but ordinary for a double.
TEST(PortableNumbers, ParsingMatchesTheStandard) {
    const char* cases[] = {"0",      "-0",         "1.5",   "-2.25",    "1e5",          "1E-3",
                           "12abc",  ".5",         "5.",    "+1",       " 1",           "-",
                           "",       "abc",        "- 1",   "1e",       "1e+",          "0x10",
                           "-0x1p3", "inf",        "-inf",  "infinity", "nan",          "1e39",
                           "1e-50",  "1e-40",      "1e400", "1e-400",   "3.4028235e38", "0.1",
                           "1,5",    "99999999999"};
    for (const char* c : cases) {
        expect_same_parse<float>(c);
        expect_same_parse<double>(c);
    }
}

TEST(PortableNumbers, PrintedTextReadsBackExactly) {
    std::mt19937 rng(99);
    for (int i = 0; i < 5000; ++i) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        std::string text = stand_in_shortest(v);
        float back = 0;
        auto r = parse(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
}

// One check for each direction; the second pattern is the first with the sign bit set as well.
TEST(PortableNumbers, BitCastKeepsTheBits) {
    EXPECT_EQ(engine::portable::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(engine::portable::bit_cast<float>(0xbf800000u), -1.0f);
}

}  // namespace

namespace {

// A default argument is evaluated at the call, so current() reports the caller's position. Called
// inside the body instead, it would report a line of this function.
unsigned caller_line(engine::portable::fallback::source_location at =
                         engine::portable::fallback::source_location::current()) {
    return at.line();
}

TEST(PortableSourceLocation, ADefaultArgumentNamesTheCallersLine) {
    // The +1 ties this line to the next: the call must stay directly below it.
    const unsigned here = __LINE__ + 1;
    EXPECT_EQ(caller_line(), here);
    auto at = engine::portable::fallback::source_location::current();
    // Only the end of the path is looked for, since the directories in front depend on how the
    // build names its sources.
    EXPECT_NE(std::string(at.file_name()).find("portable_test.cpp"), std::string::npos);
    EXPECT_NE(std::string(at.function_name()), "");
}

}  // namespace
