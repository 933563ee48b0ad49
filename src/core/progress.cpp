/*
 * Reads and changes the player's progress in the engine::Store passed in; no state is held here.
 * The balance is text under coi, and parse_balance alone decides whether it is sound: purchases
 * and earnings read it first and write nothing when it is not. Three functions put a bad save
 * right, each for its own case: repair_counts turns a numeric balance into text and zeroes
 * negative counts, mend_balance rescues text that does not parse, and seed_balance fills an empty
 * balance.
 */
#include "core/progress.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/powers.hpp"
#include "engine/portable.hpp"

namespace core {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// Empty text is false, so a lone "-" is no balance and "price" without an id is no key.
bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<KeyKind> kind_of(std::string_view key) {
    for (const KeyInfo& info : key_table) {
        if (!info.numbered && key == info.name) return info.kind;
    }
    // One literal may begin another: "powersqty2" starts with "power", but the rest, "sqty2", is
    // not all digits, so the search goes on to powersqty.
    for (const KeyInfo& info : key_table) {
        if (info.numbered && key.starts_with(info.name) &&
            all_digits(key.substr(info.name.size()))) {
            return info.kind;
        }
    }
    return std::nullopt;
}

bool sound_on(const engine::Store& store) {
    return store.get_int(keys::muted) == 0;
}

void toggle_sound(engine::Store& store) {
    store.set_int(keys::muted, sound_on(store) ? 1 : 0);
}

std::string key(std::string_view literal, int id) {
    std::string k(literal);
    k += std::to_string(id);
    return k;
}

std::optional<std::int64_t> parse_balance(std::string_view text) {
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (!all_digits(digits)) return std::nullopt;
    std::int64_t value = 0;
    // The form is already settled, so what can still fail is the range: 9223372036854775807 is
    // read, one more is refused.
    auto [end, ec] = engine::portable::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> read_balance(const engine::Store& store) {
    return parse_balance(store.get_string(keys::coi));
}

void write_balance(engine::Store& store, std::int64_t balance) {
    store.set_string(keys::coi, std::to_string(balance));
}

bool add_to_balance(engine::Store& store, std::int64_t delta) {
    auto balance = read_balance(store);
    std::int64_t sum = 0;
    // Only overflow is refused, not a negative sum: 5 with a delta of -8 writes "-3". A caller
    // that must not overspend compares first, as purchase does.
    if (!balance || __builtin_add_overflow(*balance, delta, &sum)) return false;
    write_balance(store, sum);
    return true;
}

std::int32_t held(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool purchase(engine::Store& store, std::int64_t price, Afford afford,
              const std::function<bool()>& give) {
    auto balance = read_balance(store);
    if (!balance) return false;
    // With 100 coins and a price of 100, at_least buys and leaves 0, while above refuses.
    if (afford == Afford::at_least ? *balance < price : *balance <= price) return false;
    if (!give()) return false;
    // This writes the balance read before give ran, so give must not change coi itself: its change
    // would be lost.
    write_balance(store, *balance - price);
    return true;
}

void add_int(engine::Store& store, std::string_view key, std::int64_t delta) {
    // The stored value is widened before the addition, so 2147483647 plus 1 is summed correctly
    // and then held at 2147483647.
    store.set_int(key, held(std::int64_t{store.get_int(key)} + delta));
}

std::vector<std::string> repair_counts(engine::Store& store) {
    static constexpr std::string_view plain[] = {keys::coin,     keys::level,  keys::levelvalue,
                                                 keys::score,    keys::hscore, keys::life,
                                                 keys::minpowers};
    std::vector<std::string> counts(std::begin(plain), std::end(plain));
    for (int id = 0; id < 2; ++id) {
        counts.push_back(key(keys::power, id));
        counts.push_back(key(keys::price, id));
    }
    for (int id = 0; id < power_count; ++id)
        counts.push_back(key(keys::powersqty, id));
    std::vector<std::string> lines;
    // A balance written as a number (by an older console, or an edited save) would read as
    // no balance, and the menu would seed a new one over it: it is kept as its text.
    if (auto v = store.find(keys::coi); v && !std::holds_alternative<std::string>(*v)) {
        std::optional<std::int64_t> balance;
        if (auto* i = std::get_if<std::int32_t>(&*v)) balance = *i;
        // 9e18 lies below 2^63 (about 9.22e18), so llround stays within 64 bits; 12.5 becomes 13.
        // A number outside the bound is left as it is, with no log line.
        if (auto* f = std::get_if<float>(&*v); f && std::fabs(*f) < 9e18f)  // NaN fails too
            balance = std::llround(*f);
        if (balance) {
            write_balance(store, *balance);
            lines.push_back("store: the balance coi held the number " + std::to_string(*balance) +
                            " instead of its text; kept as that text");
        }
    }
    for (const std::string& k : counts)
        if (std::int32_t v = store.get_int(k); v < 0) {
            store.set_int(k, 0);
            lines.push_back("store: " + k + " held " + std::to_string(v) +
                            ", which no play gives; read as 0 from now on");
        }
    return lines;
}

std::optional<std::int64_t> recover_balance(std::string_view text) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (auto exact = parse_balance(text)) return exact;
    // Digits beyond 64 bits saturate; a decimal or exponent form ("1e3", "12.5") reads as the
    // double it spells.
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // parse_balance has already failed, so digits alone can only mean a number out of range; the
    // sign picks which end it saturates to.
    if (all_digits(digits))
        return text.starts_with('-') ? std::numeric_limits<std::int64_t>::min()
                                     : std::numeric_limits<std::int64_t>::max();
    double d = 0;
    auto [end, ec] = engine::portable::from_chars(text.data(), text.data() + text.size(), d);
    // The whole text must be used up, so "12 coins" recovers nothing rather than 12.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(d))
        return std::nullopt;
    // 2^63 is exactly a double; anything at or past it saturates.
    constexpr double top = 9223372036854775808.0;
    // Both ends are tested before the cast, because converting a double outside the range of the
    // integer type is undefined.
    if (d >= top) return std::numeric_limits<std::int64_t>::max();
    if (d <= -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);  // toward zero: 12.9 coins are 12
}

std::optional<BalanceMend> mend_balance(engine::Store& store) {
    auto v = store.find(keys::coi);
    auto* text = v ? std::get_if<std::string>(&*v) : nullptr;
    // Missing, non-text, empty and sound balances all leave here with the store unchanged.
    if (!text || text->empty() || parse_balance(*text)) return std::nullopt;
    std::optional<std::int64_t> found = recover_balance(*text);
    std::int64_t balance = found.value_or(0);
    // Only one old text is kept: a later mend replaces it.
    store.set_string(keys::coi_unreadable, *text);
    write_balance(store, balance);
    // Control and non-ASCII bytes show as "?", so the log entry stays on one line: "12" and a
    // newline shows as 12?.
    std::string shown;
    for (char c : *text)
        shown += (c >= ' ' && c <= '~') ? std::string(1, c) : "?";
    BalanceMend mend;
    mend.log = "store: the balance coi held \"" + shown + "\", which is not a whole number; " +
               (found ? "read as " : "nothing in it reads as one, set to ") +
               std::to_string(balance) + ", the old text kept under " +
               std::string(keys::coi_unreadable);
    mend.notice =
        found ? "Your coin balance could not be read and was mended to " + std::to_string(balance)
              : "Your coin balance could not be read and was reset";
    return mend;
}

Seeding seed_balance(engine::Store& store) {
    if (!store.get_string(keys::coi).empty()) return Seeding::not_needed;
    std::int32_t coin = store.get_int(keys::coin);
    // Any non-zero value is carried over, a negative one too: -5 becomes "-5".
    if (coin != 0) {
        store.set_string(keys::coi, std::to_string(coin));
        return Seeding::from_coin;
    }
    // coin is set as well, so if coi is ever empty again the next call copies coin and reports
    // from_coin, not fresh.
    store.set_int(keys::coin, 1);
    store.set_string(keys::coi, "1");
    return Seeding::fresh;
}

bool is_bought(const engine::Store& store, std::string_view literal, int id) {
    return store.get_string(key(literal, id)) == bought;
}

void mark_bought(engine::Store& store, std::string_view literal, int id) {
    store.set_string(key(literal, id), std::string(bought));
}

}  // namespace core
