#pragma once
// The game's keys in the progress store, and the helpers every coin-touching screen shares:
// the balance kept as 64-bit decimal text under `coi`, and the "True" purchase marks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store.hpp"

namespace core {

namespace keys {
inline constexpr std::string_view coi = "coi";      // balance, 64-bit decimal text
inline constexpr std::string_view coin = "coin";    // older integer balance
inline constexpr std::string_view level = "level";  // 1-based level number
inline constexpr std::string_view levelvalue = "levelvalue";
inline constexpr std::string_view score = "score";
inline constexpr std::string_view hscore = "hscore";
inline constexpr std::string_view comp = "comp";  // completion of the level, percent
inline constexpr std::string_view once = "once";  // 1 once a continue was used
inline constexpr std::string_view life = "life";
inline constexpr std::string_view day = "day";
inline constexpr std::string_view tank = "tank";  // selected tank; tank + id: bought mark
inline constexpr std::string_view back = "back";  // selected background; back + id: mark
inline constexpr std::string_view minpowers = "minpowers";
inline constexpr std::string_view power = "power";          // + upgrade id 0 or 1: upgrade level
inline constexpr std::string_view price = "price";          // + upgrade id 0 or 1: next price
inline constexpr std::string_view powersqty = "powersqty";  // + power id (core/powers.hpp): stock
inline constexpr std::string_view loadsce = "loadsce";
inline constexpr std::string_view amount = "amount";
inline constexpr std::string_view muted = "muted";  // 1: the sound switch is off
// The last balance text that could not be read, kept as it was when it was mended.
inline constexpr std::string_view coi_unreadable = "coi.unreadable";
}  // namespace keys

enum class KeyKind { integer, real, text };

struct KeyInfo {
    std::string_view name;  // the key itself, or the literal an id is appended to
    KeyKind kind;
    bool numbered;  // true: the keys are name + decimal id, such as "price1"
};

inline constexpr KeyInfo key_table[] = {
    {keys::coi, KeyKind::text, false},          {keys::coin, KeyKind::integer, false},
    {keys::level, KeyKind::integer, false},     {keys::levelvalue, KeyKind::integer, false},
    {keys::score, KeyKind::integer, false},     {keys::hscore, KeyKind::integer, false},
    {keys::comp, KeyKind::real, false},         {keys::once, KeyKind::integer, false},
    {keys::life, KeyKind::integer, false},      {keys::day, KeyKind::text, false},
    {keys::tank, KeyKind::integer, false},      {keys::tank, KeyKind::text, true},
    {keys::back, KeyKind::integer, false},      {keys::back, KeyKind::text, true},
    {keys::minpowers, KeyKind::integer, false}, {keys::power, KeyKind::integer, true},
    {keys::price, KeyKind::integer, true},      {keys::powersqty, KeyKind::integer, true},
    {keys::loadsce, KeyKind::integer, false},   {keys::amount, KeyKind::integer, false},
};

// The kind of one of the game's keys ("tank" is an integer, "tank3" a text), or nothing for a
// key the game never uses.
std::optional<KeyKind> kind_of(std::string_view key);

// The sound switch: on unless `muted` holds 1; the settings panel and the M key flip it.
bool sound_on(const engine::Store& store);
void toggle_sound(engine::Store& store);

// key("price", 1) == "price1".
std::string key(std::string_view literal, int id);

// The strict balance parse: all of the text, an optional leading minus and decimal digits
// only, within 64 bits. Anything else is nothing.
std::optional<std::int64_t> parse_balance(std::string_view text);

// The balance under `coi`, or nothing when it does not parse; the caller then stops before
// writing anything.
std::optional<std::int64_t> read_balance(const engine::Store& store);
void write_balance(engine::Store& store, std::int64_t balance);

// How a purchase compares the balance with the price: upgrades, tanks and backgrounds need at
// least the price, a power more than it.
enum class Afford { at_least, above };

// The one purchase rule: reads the balance and compares it with the price as `afford` says;
// when it affords the price, `give` records what was bought (a mark, a stock, a level) and
// then the balance less the price is written. `give` returns false, having written nothing,
// when it cannot give; nothing is charged then. True when bought; a balance that does not
// parse buys nothing.
bool purchase(engine::Store& store, std::int64_t price, Afford afford,
              const std::function<bool()>& give);

// Adds delta (negative to spend) to the balance and writes the sum. Returns false and writes
// nothing when the balance does not parse or the sum would leave 64 bits.
bool add_to_balance(engine::Store& store, std::int64_t delta);

// A damaged or edited save may hold any 32-bit value under any integer key. Sums the game
// forms from stored integers are taken on 64 bits and held to what the store keeps, so no
// stored value can make them overflow.
std::int32_t held(std::int64_t value);
// The key's integer plus delta, written back held within 32 bits.
void add_int(engine::Store& store, std::string_view key, std::int64_t delta);

// Counts that play never makes negative: levels, upgrade levels, prices, stocks, lives and
// scores. A negative one (only a damaged or edited save holds it) is written back as 0,
// the missing value that every reader takes as its default (level 1, the scene's starting
// price, ...). Returns one line per repaired key for the log, so each is logged once. The
// balance is never touched.
std::vector<std::string> repair_counts(engine::Store& store);

// A balance whose text does not parse (a damaged file, another writer) would refuse every
// purchase and throw away every coin earned from then on. It is mended: to the number the
// text still shows where one can be read (" 12", "+12", "1e3", "12" and a NUL; beyond 64 bits
// it saturates), else to 0; the old text is kept under keys::coi_unreadable. Returns what to
// log and what to tell the player, or nothing when the balance was sound or empty (empty is
// the first launch's, which the menu seeds).
struct BalanceMend {
    std::string log;
    std::string notice;
};
std::optional<BalanceMend> mend_balance(engine::Store& store);

// The number a damaged balance text still shows, if any (see mend_balance).
std::optional<std::int64_t> recover_balance(std::string_view text);

enum class Seeding {
    not_needed,  // `coi` already held text
    from_coin,   // `coi` took the non-zero `coin`
    fresh,       // `coin` was 0: both became 1
};
// Gives `coi` its first value when it is empty.
Seeding seed_balance(engine::Store& store);

// The text of a purchase mark; nothing else counts as bought.
inline constexpr std::string_view bought = "True";
bool is_bought(const engine::Store& store, std::string_view literal, int id);
void mark_bought(engine::Store& store, std::string_view literal, int id);

}  // namespace core
