#pragma once
// Sine, cosine and arc tangent for floats, the same bits on every build. The C libraries the
// desktop and the browser link round their sinf and cosf differently on a few inputs in a
// thousand, so anything that feeds the game's state uses these instead: they are written in
// + - * / and square root on doubles, which IEEE 754 rounds alike everywhere as long as no
// multiply-add is fused (every build compiles with -ffp-contract=off).
//
// Each result is the double result rounded once to float: within one unit in the last place
// of the exact value, and nearly always the correctly rounded float.

#include <cstdint>

namespace engine::portable {

namespace trig {

// pi/2 as three parts: the first two have 25 significant bits, so k times either is exact for
// every k below 2^28, and the third carries the rest.
inline constexpr double kPio2Hi = 0x1.921fb5p+0;
inline constexpr double kPio2Mid = 0x1.110b46p-26;
inline constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
inline constexpr double kPio2 = 0x1.921fb54442d18p+0;
inline constexpr double kPio4 = 0x1.921fb54442d18p-1;
inline constexpr double kPi = 0x1.921fb54442d18p+1;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Below this, Cody and Waite's reduction by the three parts is exact enough; above, the
// quadrant comes from the bits of 2/pi.
inline constexpr float kLargeArgument = 0x1p25f;

// The first 256 bits of 2/pi after the binary point, most significant first.
inline constexpr std::uint32_t kTwoOverPiBits[8] = {0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                                    0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561};

// Taylor terms through r^15 and r^16: on |r| <= pi/4 the first left out is below 2^-53 of
// the result, so the polynomials are as good as the double arithmetic evaluating them.
inline double sin_kernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6 +
        z * (1.0 / 120 +
             z * (-1.0 / 5040 +
                  z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                           z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000))))));
    return r + r * z * p;
}
inline double cos_kernel(double r) {
    const double z = r * r;
    const double p =
        1.0 / 24 +
        z * (-1.0 / 720 +
             z * (1.0 / 40320 +
                  z * (-1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200 +
                                                                    z * (1.0 / 20922789888000))))));
    return 1 - 0.5 * z + z * z * p;
}

__extension__ typedef unsigned __int128 u128;  // both compilers have it, on wasm32 too
__extension__ typedef __int128 i128;

struct Reduced {
    double r;    // |r| <= pi/4 (a hair more from rounding)
    unsigned q;  // the quadrant: x = r + q pi/2 modulo 2 pi
};

// |x| = r + q pi/2, for a finite x with |x| >= kLargeArgument: x is m 2^e with an integer m
// below 2^24 and e >= 2, so the bits of 2/pi worth 4 or more after multiplying by x drop out
// and the next hundred give the quadrant and 98 bits of its fraction.
inline Reduced reduce_large(float x) {
    std::uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    const std::uint64_t m = (bits & 0x7fffff) | 0x800000;
    const int e = static_cast<int>((bits >> 23) & 0xff) - 150;
    // The window starts at the bit of 2/pi worth 2^(1-e), bit e-1 counting the first as 1.
    const int skip = e - 2, word = skip / 32, shift = skip % 32;
    u128 w = 0;
    for (int i = 0; i < 4; ++i)
        w = (w << 32) | kTwoOverPiBits[word + i];
    if (shift > 0) w = (w << shift) | (kTwoOverPiBits[word + 4] >> (32 - shift));
    const u128 product = m * (w >> 28);  // 24 + 100 bits
    unsigned q = static_cast<unsigned>(product >> 98) & 3;
    const u128 one = static_cast<u128>(1) << 98;
    i128 fraction = static_cast<i128>(product & (one - 1));
    if (fraction >= static_cast<i128>(one >> 1)) {  // nearer the next quadrant
        fraction -= static_cast<i128>(one);
        q = (q + 1) & 3;
    }
    return {static_cast<double>(fraction) * 0x1p-98 * kPio2, q};
}

// |x| = r + q pi/2 for a finite x.
inline Reduced reduce(float x) {
    const double a = __builtin_fabs(static_cast<double>(x));
    if (a <= kPio4) return {a, 0};
    if (a >= kLargeArgument) return reduce_large(x);
    // Rounds a * 2/pi to the nearest integer: adding 1.5 * 2^52 leaves no fraction bits.
    const double k = (a * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
    // a - k hi and then - k mid are exact (both steps stay on the grid of their terms).
    const double r = ((a - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    return {r, static_cast<unsigned>(static_cast<std::int64_t>(k) & 3)};
}

inline bool finite(float x) {
    return x - x == 0;  // false for infinities and NaN
}

}  // namespace trig

inline void sincos(float x, float& s, float& c) {
    if (!trig::finite(x)) {
        s = c = x - x;
        return;
    }
    const trig::Reduced red = trig::reduce(x);
    const double sr = trig::sin_kernel(red.r), cr = trig::cos_kernel(red.r);
    double sv, cv;
    switch (red.q) {
        case 0:
            sv = sr, cv = cr;
            break;
        case 1:
            sv = cr, cv = -sr;
            break;
        case 2:
            sv = -sr, cv = -cr;
            break;
        default:
            sv = -cr, cv = sr;
            break;
    }
    s = static_cast<float>(__builtin_signbit(x) ? -sv : sv);
    c = static_cast<float>(cv);
}

inline float sin(float x) {
    if (!trig::finite(x)) return x - x;
    const trig::Reduced red = trig::reduce(x);
    const double v = red.q & 1 ? trig::cos_kernel(red.r) : trig::sin_kernel(red.r);
    const bool negative = (red.q >= 2) != (__builtin_signbit(x) != 0);
    return static_cast<float>(negative ? -v : v);
}

inline float cos(float x) {
    if (!trig::finite(x)) return x - x;
    const trig::Reduced red = trig::reduce(x);
    const double v = red.q & 1 ? trig::sin_kernel(red.r) : trig::cos_kernel(red.r);
    const bool negative = red.q == 1 || red.q == 2;
    return static_cast<float>(negative ? -v : v);
}

namespace trig {

// atan(a) for 0 <= a <= 1: two halvings, atan(u) = 2 atan(u / (1 + sqrt(1 + u^2))), bring the
// argument under tan(pi/16), where the series to u^23 leaves out less than 2^-60 of it.
inline double atan_unit(double a) {
    for (int i = 0; i < 2; ++i)
        a = a / (1 + __builtin_sqrt(1 + a * a));
    const double z = a * a;
    double p = 1.0 / 23;
    for (int n = 21; n >= 1; n -= 2)
        p = 1.0 / n - z * p;
    return 4 * (a * p);
}

}  // namespace trig

// The angle of the point (x, y) in radians, in [-pi, pi], with the C library's answers at
// zeros, infinities and NaN.
inline float atan2(float y, float x) {
    if (x != x || y != y) return x + y;
    const bool y_negative = __builtin_signbit(y) != 0, x_negative = __builtin_signbit(x) != 0;
    const double ay = y_negative ? -static_cast<double>(y) : static_cast<double>(y);
    const double ax = x_negative ? -static_cast<double>(x) : static_cast<double>(x);
    double t;
    if (ay == 0) {
        t = 0;
    } else if (!trig::finite(x) && !trig::finite(y)) {
        t = trig::kPio4;  // both infinite
    } else if (!trig::finite(y) || ax == 0) {
        t = trig::kPio2;
    } else if (!trig::finite(x)) {
        t = 0;
    } else {
        t = ay <= ax ? trig::atan_unit(ay / ax) : trig::kPio2 - trig::atan_unit(ax / ay);
    }
    if (x_negative) t = trig::kPi - t;
    return static_cast<float>(y_negative ? -t : t);
}

}  // namespace engine::portable
