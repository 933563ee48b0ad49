#pragma once
// The short forms of coin balances, prices and ball numbers. Each label has its own form and
// the forms differ on purpose (spacing, letter case, rounding, band edges); the player sees
// those differences, so none of them is folded into another.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The general number format: a float to at most 7 significant digits, a double to at most
// 15, the shortest such text, no trailing zeros; never an exponent for the values used here.
std::string general(float value);
std::string general(double value);

// A single-precision quotient widened to double and rounded to the given decimals, a half
// going to the even neighbour.
double rounded_quotient(float quotient, int decimals);

// Main-menu and level coin labels: "999", "1.23 K", "1 M", "2.5 B".
std::string spaced_balance(std::int64_t balance);
// Shop and game-over coin labels: as spaced_balance, but "1.23K" for thousands.
std::string unspaced_balance(std::int64_t balance);
// Power prices in the shop: "999", "1K" (thousands truncated), "2.5M", "1.5B".
std::string power_price(std::int32_t price);
// Upgrade prices: "999", "1.234k", "1.5M", "1.5B" (quotients not rounded).
std::string upgrade_price(std::int32_t price);
// Tank prices and the daily gift: "999", "1.25K" (quotient not rounded).
std::string short_thousands(std::int32_t amount);
// A ball's number once it is above 1000: "1k" for 1001 (truncated thousands).
std::string ball_number(std::int32_t number);

// The form with the console name spaced, unspaced, power-price, upgrade-price,
// short-thousands or ball-number applied to n; nothing for another name or for an n that the
// form cannot take (the last four take 32-bit numbers).
std::optional<std::string> format_by_name(std::string_view form, std::int64_t n);

}  // namespace core
