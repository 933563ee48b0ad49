/*
 * Checks the rules for the game's stored progress: key names and their kinds, the coin balance,
 * purchases, bought marks and the repair of damaged values. Tests that need a store use an
 * in-memory one, put values in under the real key names, call one core function and read the
 * entries back. The balance is decimal text under "coi", with a separate integer under "coin", and
 * much of the code here guards how the two relate. Refusals are checked for leaving the stored
 * text as it was.
 */
#include "core/progress.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/memory_store.hpp"

namespace {

using core::KeyKind;

// The id follows the literal with no separator or padding, so id 12 gives "tank12".
TEST(Keys, NumberedKeysAppendTheDecimalId) {
    EXPECT_EQ(core::key(core::keys::price, 1), "price1");
    EXPECT_EQ(core::key(core::keys::powersqty, 3), "powersqty3");
    EXPECT_EQ(core::key(core::keys::tank, 12), "tank12");
}

// A literal and its numbered keys can differ in kind: "tank" is an integer while "tank0" is text.
// "power", "price" and "powersqty" have no kind without an id, and a suffix that is not a plain
// number, as in "tankx" or "tank-1", gives none either.
TEST(Keys, EveryKeyOfTheGameHasItsKind) {
    const std::pair<const char*, std::optional<KeyKind>> cases[] = {
        {"coi", KeyKind::text},
        {"coin", KeyKind::integer},
        {"level", KeyKind::integer},
        {"levelvalue", KeyKind::integer},
        {"score", KeyKind::integer},
        {"hscore", KeyKind::integer},
        {"comp", KeyKind::real},
        {"once", KeyKind::integer},
        {"life", KeyKind::integer},
        {"day", KeyKind::text},
        {"tank", KeyKind::integer},
        {"tank0", KeyKind::text},
        {"tank17", KeyKind::text},
        {"back", KeyKind::integer},
        {"back4", KeyKind::text},
        {"minpowers", KeyKind::integer},
        {"power0", KeyKind::integer},
        {"power1", KeyKind::integer},
        {"price0", KeyKind::integer},
        {"price1", KeyKind::integer},
        {"powersqty0", KeyKind::integer},
        {"powersqty3", KeyKind::integer},
        {"loadsce", KeyKind::integer},
        {"amount", KeyKind::integer},
        {"power", std::nullopt},
        {"price", std::nullopt},
        {"powersqty", std::nullopt},
        {"tankx", std::nullopt},
        {"tank-1", std::nullopt},
        {"coins", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, kind] : cases)
        EXPECT_EQ(core::kind_of(key), kind) << key;
}

// The whole text must be an optional minus and digits. Leading zeros are fine and both ends of the
// 64-bit range parse, but one step past either end gives nothing instead of a clamped or wrapped
// number. Spaces, a plus sign, separators and exponents are refused too.
TEST(Balance, StrictParse) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"1", 1},
        {"-0", 0},
        {"-250", -250},
        {"007", 7},
        {"9000000000", 9000000000},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5\n", std::nullopt},
        {"--5", std::nullopt},
        {"1,000", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // a digit of another script
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(core::parse_balance(text), value) << text;
}

TEST(Balance, ReadsAndWritesPlainDecimalText) {
    engine::MemoryStore store;
    EXPECT_EQ(core::read_balance(store), std::nullopt) << "an empty balance does not parse";
    // The value is larger than 32 bits can hold, so a narrower step on the way in or out would
    // show.
    core::write_balance(store, 9000000000);
    EXPECT_EQ(store.get_string("coi"), "9000000000");
    EXPECT_EQ(core::read_balance(store), 9000000000);
    core::write_balance(store, -12);
    EXPECT_EQ(store.get_string("coi"), "-12");
}

// Crosses the 32-bit limit both ways: 2147483647 + 1 is 2147483648, and taking 2147483649 from
// that leaves -1, so a balance may go below zero.
TEST(Balance, AddKeepsExactValuesAbove32Bits) {
    engine::MemoryStore store;
    core::write_balance(store, 2147483647);
    EXPECT_TRUE(core::add_to_balance(store, 1));
    EXPECT_EQ(store.get_string("coi"), "2147483648");
    EXPECT_TRUE(core::add_to_balance(store, -2147483649));
    EXPECT_EQ(store.get_string("coi"), "-1");
}

// Covers two kinds of unusable balance: text that does not parse, and a sum that would leave the
// 64-bit range. In both cases the call returns false and the old text stays, so nothing is lost to
// a wrapped number.
TEST(Balance, AddWritesNothingWhenTheBalanceIsUnusable) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 1},
        {"12 coins", 1},
        {"9223372036854775807", 1},
        {"-9223372036854775808", -1},
    };
    for (const auto& [text, delta] : cases) {
        engine::MemoryStore store;
        store.set_string("coi", text);
        EXPECT_FALSE(core::add_to_balance(store, delta)) << text;
        EXPECT_EQ(store.get_string("coi"), text);
    }
}

TEST(Balance, SeedingFromEachStartingState) {
    struct Case {
        const char* coi;
        std::int32_t coin;
        core::Seeding seeding;
        const char* coi_after;
        std::int32_t coin_after;
    };
    // An empty "coi" is filled from "coin" when that is not zero, even if it is negative; with
    // both empty, each becomes 1. Text already in "coi" stops the seeding even when it is not a
    // number, so seeding does not overwrite it.
    const Case cases[] = {
        {"", 0, core::Seeding::fresh, "1", 1},
        {"", 250, core::Seeding::from_coin, "250", 250},
        {"", -3, core::Seeding::from_coin, "-3", -3},
        {"40", 0, core::Seeding::not_needed, "40", 0},
        {"40", 7, core::Seeding::not_needed, "40", 7},
        {"not a number", 7, core::Seeding::not_needed, "not a number", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("coi '") + c.coi + "', coin " + std::to_string(c.coin));
        engine::MemoryStore store;
        // An empty text or a zero is not written, so those rows start with the entry missing, as
        // on a first launch.
        if (*c.coi) store.set_string("coi", c.coi);
        if (c.coin) store.set_int("coin", c.coin);
        EXPECT_EQ(core::seed_balance(store), c.seeding);
        EXPECT_EQ(store.get_string("coi"), c.coi_after);
        EXPECT_EQ(store.get_int("coin"), c.coin_after);
    }
}

// After the first seeding the two coin entries go their own ways: a reward added to "coin" makes
// it 31, while the balance stays at 1 and a later seeding does not copy it over.
TEST(Balance, FreshInstallThenDrift) {
    engine::MemoryStore store;
    EXPECT_EQ(core::seed_balance(store), core::Seeding::fresh);
    EXPECT_EQ(core::seed_balance(store), core::Seeding::not_needed);
    EXPECT_EQ(store.get_int("level"), 0);
    store.set_int("coin", store.get_int("coin") + 30);  // a level-complete reward
    EXPECT_EQ(core::read_balance(store), 1);
    EXPECT_EQ(core::seed_balance(store), core::Seeding::not_needed);
    EXPECT_EQ(store.get_string("coi"), "1");
}

// One rule for every purchase: the comparison its caller names, nothing charged when the
// balance does not parse, does not afford the price, or the purchase cannot give.
TEST(Purchase, ChargesOnlyWhenAffordedAndGiven) {
    using core::Afford;
    // gives is what the purchase's callback answers; bought and after are the result and the
    // balance text expected from it.
    struct Case {
        const char* balance;
        std::int64_t price;
        Afford afford;
        bool gives;
        bool bought;
        const char* after;
    };
    // at_least lets a balance equal to the price buy and end at 0, while above needs one coin
    // more. A price of 0 still fails on text that does not parse. The large row checks 64-bit
    // subtraction: 9000000000 - 2147483647 = 6852516353.
    const Case cases[] = {
        {"100", 100, Afford::at_least, true, true, "0"},
        {"100", 100, Afford::above, true, false, "100"},
        {"101", 100, Afford::above, true, true, "1"},
        {"99", 100, Afford::at_least, true, false, "99"},
        {"9000000000", 2147483647, Afford::at_least, true, true, "6852516353"},
        {"100", 10, Afford::at_least, false, false, "100"},
        {"", 0, Afford::at_least, true, false, ""},
        {"12x", 0, Afford::at_least, true, false, "12x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.balance) + " for " + std::to_string(c.price));
        engine::MemoryStore store;
        store.set_string("coi", c.balance);
        bool asked = false;
        // The callback notes that it was reached and answers whether the goods could be given; a
        // false answer must leave the balance uncharged.
        EXPECT_EQ(core::purchase(store, c.price, c.afford,
                                 [&] {
                                     asked = true;
                                     return c.gives;
                                 }),
                  c.bought);
        EXPECT_EQ(store.get_string("coi"), c.after);
        // The callback may run only once the balance has parsed and affords the price. In this
        // table the one row that gives nothing is affordable, so it is asked there and in the
        // bought rows, and not in the others.
        EXPECT_EQ(asked, c.bought || !c.gives);
    }
}

// The mark is compared letter for letter, so other spellings of true, a trailing space or "1"
// leave the item unbought.
TEST(PurchaseMarks, OnlyTheTrueTextCountsAsBought) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true},   {"true", false},  {"TRUE", false}, {"1", false},
        {"True ", false}, {"False", false}, {"", false},
    };
    for (const auto& [text, bought] : cases) {
        engine::MemoryStore store;
        store.set_string("tank0", text);
        EXPECT_EQ(core::is_bought(store, "tank", 0), bought) << "'" << text << "'";
    }
    engine::MemoryStore store;
    store.set_int("tank0", 1);
    EXPECT_FALSE(core::is_bought(store, "tank", 0)) << "an integer entry is not a mark";
}

TEST(PurchaseMarks, MarkWritesTrueUnderLiteralAndId) {
    engine::MemoryStore store;
    core::mark_bought(store, core::keys::back, 2);
    EXPECT_EQ(store.get_string("back2"), "True");
    EXPECT_TRUE(core::is_bought(store, core::keys::back, 2));
    // The whole number after the literal has to match: back2 says nothing about back20, nor about
    // tank2.
    EXPECT_FALSE(core::is_bought(store, core::keys::back, 20));
    EXPECT_FALSE(core::is_bought(store, core::keys::tank, 2));
}

}  // namespace

namespace {

// A sum past either end of the 32-bit range stops at that end instead of wrapping, so top - 1 plus
// 3 stays at top. The last row adds four times the 32-bit maximum, which needs the delta and the
// sum to be 64-bit before the clamp.
TEST(StoredCounts, SumsAreHeldWithin32Bits) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t stored;
        std::int64_t delta;
        std::int32_t after;
    };
    for (Case c : {Case{5, 3, 8}, Case{top, 1, top}, Case{top - 1, 3, top},
                   Case{bottom, -1, bottom}, Case{0, std::int64_t{top} * 4, top}}) {
        engine::MemoryStore store;
        store.set_int("level", c.stored);
        core::add_int(store, "level", c.delta);
        EXPECT_EQ(store.get_int("level"), c.after) << c.stored << " + " << c.delta;
    }
}

TEST(StoredCounts, NegativeCountsReadAsMissingOnceAndTheBalanceIsKept) {
    engine::MemoryStore store;
    store.set_string("coi", "-25");  // a balance may be anything the player earned or spent
    store.set_int("price1", -1);
    store.set_int("powersqty3", std::numeric_limits<std::int32_t>::min());
    store.set_int("level", 7);
    store.set_int("tank", -1);  // not a count: the tank shop reads an unknown id as none
    // Two lines are expected, for price1 and powersqty3: the sound level, the tank choice and the
    // negative balance are neither reported nor changed.
    auto lines = core::repair_counts(store);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "store: price1 held -1, which no play gives; read as 0 from now on");
    EXPECT_EQ(store.get_int("price1"), 0);
    EXPECT_EQ(store.get_int("powersqty3"), 0);
    EXPECT_EQ(store.get_int("level"), 7);
    EXPECT_EQ(store.get_int("tank"), -1);
    EXPECT_EQ(store.get_string("coi"), "-25");
    // The zeros were written back to the store, so a second pass finds nothing to report.
    EXPECT_TRUE(core::repair_counts(store).empty());
}

// An older console wrote the balance as a number; read as missing, the menu would have
// seeded a new one over it.
TEST(StoredCounts, ABalanceStoredAsANumberKeepsItsValue) {
    struct Case {
        engine::StoreValue stored;
        const char* after;
        std::size_t lines;
    };
    // A float is written out as plain digits, since "1.5e+06" would not parse as a balance. A
    // balance that is already text yields no line and stays as it is.
    for (const Case& c : {Case{std::int32_t{5}, "5", 1}, Case{std::int32_t{-7}, "-7", 1},
                          Case{1.5e6f, "1500000", 1}, Case{std::string("12"), "12", 0}}) {
        engine::MemoryStore store;
        store.put("coi", c.stored);
        EXPECT_EQ(core::repair_counts(store).size(), c.lines) << c.after;
        EXPECT_EQ(store.get_string("coi"), c.after);
        // The converted text is not empty, so seeding leaves it alone instead of putting a new
        // balance over it.
        EXPECT_EQ(core::seed_balance(store), core::Seeding::not_needed) << c.after;
    }
}

}  // namespace

namespace {

// A balance text that does not parse once refused every purchase and threw away every coin
// earned from then on.
TEST(StoredCounts, AnUnreadableBalanceIsMendedToWhatItStillShows) {
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    constexpr auto bottom = std::numeric_limits<std::int64_t>::min();
    struct Case {
        // A std::string rather than a C string, because one case carries a NUL byte that would
        // otherwise end the text early.
        std::string stored;
        std::string after;
        bool told;  // the notice names the number it found
    };
    // Text that reads as one number is kept as a whole number: 12.9 becomes 12, 1e3 becomes 1000,
    // and values beyond 64 bits stop at the nearest end. Text with letters left over, such as
    // 12abc, is not cut down to its digits but reset to 0, as are nan and a lone space.
    for (const Case& c :
         {Case{"abc", "0", false}, Case{" 12", "12", true}, Case{"+12", "12", true},
          Case{"1e3", "1000", true}, Case{std::string("12\0", 3), "12", true},
          Case{"12.9", "12", true}, Case{"99999999999999999999", std::to_string(top), true},
          Case{"-1e30", std::to_string(bottom), true}, Case{"12abc", "0", false},
          Case{"nan", "0", false}, Case{" ", "0", false}}) {
        engine::MemoryStore store;
        store.set_string("coi", c.stored);
        auto mend = core::mend_balance(store);
        ASSERT_TRUE(mend) << c.stored;
        EXPECT_EQ(store.get_string("coi"), c.after) << c.stored;
        // The old text moves to a second key byte for byte, so the original can still be looked up
        // after the mend.
        EXPECT_EQ(store.get_string("coi.unreadable"), c.stored);
        EXPECT_NE(mend->log.find("the old text kept under coi.unreadable"), std::string::npos);
        EXPECT_EQ(mend->notice,
                  c.told ? "Your coin balance could not be read and was mended to " + c.after
                         : "Your coin balance could not be read and was reset");
        EXPECT_FALSE(core::mend_balance(store)) << c.stored;  // logged and told once
        // Proves the mended balance can be used again. At the 64-bit maximum adding 10 would
        // overflow and be refused, so there the step is -10.
        EXPECT_TRUE(core::add_to_balance(store, c.after == std::to_string(top) ? -10 : 10))
            << c.stored;
    }
    // A sound balance, a first launch's empty one and one written as a number are left alone.
    for (const engine::StoreValue& v :
         {engine::StoreValue{std::string("-25")}, engine::StoreValue{std::string()},
          engine::StoreValue{std::int32_t{5}}}) {
        engine::MemoryStore store;
        store.put("coi", v);
        EXPECT_FALSE(core::mend_balance(store));
        // Comparing the stored value itself also checks its type: the number 5 must still be an
        // integer, not the text "5".
        EXPECT_EQ(store.find("coi"), v);
        EXPECT_FALSE(store.find("coi.unreadable"));
    }
}

}  // namespace
