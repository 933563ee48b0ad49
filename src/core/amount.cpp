#include "core/amount.hpp"

#include <cmath>
#include <limits>

#include "engine/portable.hpp"

namespace core {

namespace {

template <typename T>
std::string general_digits(T value, int digits) {
    char text[64];
    auto end = engine::portable::to_chars_general(text, text + sizeof text, value, digits);
    return std::string(text, end.ptr);
}

// The input as a 32-bit float divided by a 32-bit float divisor: the label's precision.
template <typename T>
float quotient(T n, float divisor) {
    return static_cast<float>(n) / divisor;
}

std::string balance(std::int64_t b, std::string_view thousands) {
    if (b <= 999) return std::to_string(b);
    if (b <= 1000000)
        return general(rounded_quotient(quotient(b, 1e3f), 2)) + std::string(thousands);
    if (b <= 1000000000) return general(rounded_quotient(quotient(b, 1e6f), 3)) + " M";
    return general(rounded_quotient(quotient(b, 1e9f), 3)) + " B";
}

}  // namespace

std::string general(float value) {
    return general_digits(value, 7);
}
std::string general(double value) {
    return general_digits(value, 15);
}

double rounded_quotient(float quotient, int decimals) {
    // A float has 24 significant bits and 10^3 needs 10, so the scaled value is exact and a
    // half is a true half of the binary value; nearbyint rounds it to even.
    double scale = 1;  // a power of ten by multiplying, exact where pow need not be
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return std::nearbyint(static_cast<double>(quotient) * scale) / scale;
}

std::string spaced_balance(std::int64_t b) {
    return balance(b, " K");
}
std::string unspaced_balance(std::int64_t b) {
    return balance(b, "K");
}

std::string power_price(std::int32_t p) {
    if (p <= 999) return std::to_string(p);
    if (p <= 1000000) return std::to_string(p / 1000) + "K";
    if (p <= 1000000000) return general(rounded_quotient(quotient(p, 1e6f), 3)) + "M";
    return general(rounded_quotient(quotient(p, 1e9f), 3)) + "B";
}

std::string upgrade_price(std::int32_t p) {
    if (p <= 999) return std::to_string(p);
    if (p <= 1000000) return general(quotient(p, 1e3f)) + "k";
    if (p <= 1000000000) return general(quotient(p, 1e6f)) + "M";
    return general(quotient(p, 1e9f)) + "B";
}

std::string short_thousands(std::int32_t a) {
    if (a <= 999) return std::to_string(a);
    return general(quotient(a, 1e3f)) + "K";
}

std::string ball_number(std::int32_t n) {
    return std::to_string(n / 1000) + "k";
}

std::optional<std::string> format_by_name(std::string_view form, std::int64_t n) {
    if (form == "spaced") return spaced_balance(n);
    if (form == "unspaced") return unspaced_balance(n);
    using limits = std::numeric_limits<std::int32_t>;
    if (n < limits::min() || n > limits::max()) return std::nullopt;
    auto n32 = static_cast<std::int32_t>(n);
    if (form == "power-price") return power_price(n32);
    if (form == "upgrade-price") return upgrade_price(n32);
    if (form == "short-thousands") return short_thousands(n32);
    if (form == "ball-number") return ball_number(n32);
    return std::nullopt;
}

}  // namespace core
