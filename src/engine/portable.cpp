#include "engine/portable.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::portable::fallback {

namespace {

std::to_chars_result put(char* first, char* last, const std::string& s) {
    if (static_cast<std::size_t>(last - first) < s.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc{}};
}

bool reads_back(const std::string& digits, int exponent, float v) {
    // digits d1d2...dn stand for d1.d2...dn x 10^exponent
    std::string text =
        digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return std::strtof(text.c_str(), nullptr) == v;
}

// The digits one unit away in the last place, when that keeps their count.
bool step_digits(std::string& digits, int& exponent, int by) {
    long long n = std::stoll(digits) + by;
    std::string s = std::to_string(n);
    if (s.size() == digits.size()) {
        digits = s;
        return true;
    }
    if (by > 0 && s.size() == digits.size() + 1) {  // 99 + 1: one more power of ten
        digits = s.substr(0, digits.size());
        ++exponent;
        return true;
    }
    return false;
}

}  // namespace

std::to_chars_result shortest(char* first, char* last, float v) {
    const std::string sign = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) return put(first, last, sign + "nan");
    if (std::isinf(v)) return put(first, last, sign + "inf");
    if (v == 0) return put(first, last, sign + "0");

    std::string digits;
    int exponent = 0;
    for (int precision = 1; precision <= 9 && digits.empty(); ++precision) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(std::fabs(v)));
        std::string text(buf);
        std::size_t e = text.find('e');
        std::string d = text.substr(0, 1) + (precision > 1 ? text.substr(2, e - 2) : "");
        int x = std::atoi(text.c_str() + e + 1);
        // The nearest digits usually read back; next to a power of two the neighbour above
        // (or below) may be the one inside the float's rounding interval.
        for (int by : {0, 1, -1}) {
            std::string cd = d;
            int cx = x;
            if (by != 0 && !step_digits(cd, cx, by)) continue;
            if (reads_back(cd, cx, std::fabs(v))) {
                digits = cd;
                exponent = cx;
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    sci += ex;

    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number prints all its digits exactly, not the shortest ones padded with zeros.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return put(first, last, sign + (fixed.size() <= sci.size() ? fixed : sci));
}

std::to_chars_result general(char* first, char* last, double v, int precision) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return {last, std::errc::value_too_large};
    return put(first, last, std::string(buf, static_cast<std::size_t>(n)));
}

namespace {

template <class F>
std::from_chars_result parse_float(const char* first, const char* last, F& v) {
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // std::from_chars reads "0x1p3" as the 0 before the x.
    const std::size_t lead = text[0] == '-' ? 1 : 0;
    if (text.size() > lead + 1 && text[lead] == '0' &&
        (text[lead + 1] == 'x' || text[lead + 1] == 'X'))
        text.resize(lead + 1);
    if (text.size() > lead && std::isspace(static_cast<unsigned char>(text[lead])))
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    F got;
    if constexpr (std::is_same_v<F, float>)
        got = std::strtof(text.c_str(), &end);
    else
        got = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // The C library also flags results that are merely subnormal; only overflow to infinity
    // and underflow to zero are out of range.
    if (errno == ERANGE && (got == 0 || std::isinf(got)))
        return {ptr, std::errc::result_out_of_range};
    v = got;
    return {ptr, std::errc{}};
}

}  // namespace

std::from_chars_result parse(const char* first, const char* last, float& v) {
    return parse_float(first, last, v);
}
std::from_chars_result parse(const char* first, const char* last, double& v) {
    return parse_float(first, last, v);
}

}  // namespace engine::portable::fallback
