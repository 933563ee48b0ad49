/*
 * Pins the text the game shows for amounts in each named form, and the number formatting and
 * rounding beneath it. The form tests hand tables of numbers and texts to expect_form, which looks
 * the form up by name. The later tests call the general formatter and the rounding directly, with
 * values where float error, digit limits or exact halves decide the result.
 */
#include "core/amount.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::int64_t n;
    const char* text;
};

// The result is compared as an optional, so a form name that is not known fails the check with its
// name and number printed instead of reading an empty value.
void expect_form(const char* form, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(core::format_by_name(form, c.n), std::optional<std::string>(c.text))
            << form << " " << c.n;
    }
}

// The steps are not alike: 1000 already becomes "1 K", while a million and a billion stay in the
// smaller unit until they are passed by one. Thousands keep up to two decimals and millions up to
// three, so 1234 gives 1.23 and 1234567 gives 1.235, with trailing zeros dropped.
TEST(AmountForms, SpacedBalance) {
    expect_form("spaced", {
                              {-5, "-5"},
                              {0, "0"},
                              {999, "999"},
                              {1000, "1 K"},
                              {1234, "1.23 K"},
                              {1005, "1 K"},     // the float is 1.00499999...
                              {1015, "1.01 K"},  // 1.01499998...
                              {1125, "1.12 K"},  // an exact half goes to even
                              {1375, "1.38 K"},  // and so does this one
                              {1999, "2 K"},
                              {1000000, "1000 K"},
                              {1000001, "1 M"},
                              {1234567, "1.235 M"},
                              {1000000000, "1000 M"},
                              {1000000001, "1 B"},
                              {2500000000, "2.5 B"},
                              {9000000000, "9 B"},
                          });
}

// Only the K loses its space; M and B keep theirs, as 1000001 and 2500000000 show.
TEST(AmountForms, UnspacedBalanceDiffersOnlyInThousands) {
    expect_form("unspaced", {
                                {999, "999"},
                                {1000, "1K"},
                                {1234, "1.23K"},
                                {1005, "1K"},
                                {1015, "1.01K"},
                                {1000000, "1000K"},
                                {1000001, "1 M"},
                                {2500000000, "2.5 B"},
                            });
}

// Thousands are cut to whole ones, so 1999 reads "1K", but millions and billions keep a fraction:
// 2500000 reads "2.5M".
TEST(AmountForms, PowerPrice) {
    expect_form("power-price", {
                                   {999, "999"},
                                   {1000, "1K"},
                                   {1999, "1K"},
                                   {1000000, "1000K"},
                                   {1000001, "1M"},
                                   {2500000, "2.5M"},
                                   {1234567, "1.235M"},
                                   {1000000001, "1B"},
                                   {1500000000, "1.5B"},
                               });
}

// The quotient is not rounded to fixed decimals but shown to seven significant digits: 1000001
// gives 1.000001 and 2147483647 gives 2.147484. The thousands letter is a small k here.
TEST(AmountForms, UpgradePrice) {
    expect_form("upgrade-price", {
                                     {999, "999"},
                                     {1000, "1k"},
                                     {1234, "1.234k"},
                                     {1000000, "1000k"},
                                     {1000001, "1.000001M"},
                                     {1500000, "1.5M"},
                                     {1000000000, "1000M"},
                                     {1000000001, "1B"},
                                     {1500000000, "1.5B"},
                                     {2147483647, "2.147484B"},
                                 });
}

// There is no step for millions, so the largest 32-bit number stays in thousands: 2147483.647 at
// seven digits is 2147484.
TEST(AmountForms, ShortThousands) {
    expect_form("short-thousands", {
                                       {999, "999"},
                                       {1000, "1K"},
                                       {1250, "1.25K"},
                                       {1000000, "1000K"},
                                       {2147483647, "2147484K"},
                                   });
}

// Thousands are cut, not rounded, so 2999 is "2k", and a million is still counted in k.
TEST(AmountForms, BallNumber) {
    expect_form("ball-number", {
                                   {1001, "1k"},
                                   {1999, "1k"},
                                   {2999, "2k"},
                                   {1000000, "1000k"},
                               });
}

// Names are matched with their case. The two numbers lie one above and one below the 32-bit range;
// those forms refuse them, though the spaced form takes 9000000000.
TEST(AmountForms, UnknownNameOrNumberOutsideTheFormIsNothing) {
    EXPECT_EQ(core::format_by_name("Spaced", 5), std::nullopt);
    EXPECT_EQ(core::format_by_name("", 5), std::nullopt);
    EXPECT_EQ(core::format_by_name("power-price", 2147483648), std::nullopt);
    EXPECT_EQ(core::format_by_name("ball-number", -2147483649), std::nullopt);
}

// Trailing zeros and a bare point are dropped. 1.0000001f differs from 1 in the eighth digit and
// so prints as "1", while 1.000001f still shows its last digit.
TEST(GeneralFormat, FloatKeepsSevenSignificantDigits) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},
        {1.5f, "1.5"},
        {1.234f, "1.234"},
        {1.000001f, "1.000001"},
        {0.1f, "0.1"},
        {1000.0f, "1000"},
        {2147484.0f, "2147484"},
        {1.0000001f, "1"},
        {123.45678f, "123.4568"},
        {-2.5f, "-2.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(core::general(value), text) << text;
}

// Fifteen digits hide the usual binary error: 0.1 + 0.2 is slightly above 0.3 as a double, yet
// prints as "0.3".
TEST(GeneralFormat, DoubleKeepsFifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {1.01, "1.01"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {9223372036.0, "9223372036"},
        {1000.0, "1000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(core::general(value), text) << text;
}

// The float's own error is kept when it is widened: 1015 / 1000 is just under 1.015 and so rounds
// down to 1.01. Exact halves go to the even digit, which sends 0.5 to 0, 1.5 and 2.5 both to 2,
// and 1.0625 at three decimals to 1.062.
TEST(RoundedQuotient, RoundsTheWidenedFloatHalvesToEven) {
    struct RoundCase {
        float quotient;
        int decimals;
        double rounded;
    };
    const RoundCase cases[] = {
        {1005.0f / 1000.0f, 2, 1.0},
        {1015.0f / 1000.0f, 2, 1.01},
        {1.125f, 2, 1.12},
        {1.375f, 2, 1.38},
        {0.5f, 0, 0.0},
        {1.5f, 0, 2.0},
        {2.5f, 0, 2.0},
        {1.0625f, 3, 1.062},
        {-1.125f, 2, -1.12},
    };
    for (const auto& c : cases) {
        // The doubles are compared exactly, so the result must be the very double that the decimal
        // literal gives, not merely one close to it.
        EXPECT_EQ(core::rounded_quotient(c.quotient, c.decimals), c.rounded)
            << c.quotient << " to " << c.decimals;
    }
}

}  // namespace
