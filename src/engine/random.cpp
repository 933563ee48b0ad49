#include "engine/random.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// PCG32 (XSH-RR): small, fast, and the same sequence on every platform, so a seed and a
// script replay identically anywhere.
void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

double Random::take_scripted(double lo, double hi, bool whole, portable::source_location at) {
    double v = scripted_.front();
    scripted_.pop_front();
    // Real draws compare in single precision, as they return: 0.9 scripted for a draw up to
    // 0.9f is the same value to the caller.
    double seen = whole ? v : static_cast<float>(v);
    if (seen < lo || seen > hi || (whole && v != std::floor(v))) {
        throw std::logic_error("scripted draw " + std::to_string(v) + " is outside " +
                               (whole ? "the whole numbers " : "") + std::to_string(lo) + " to " +
                               std::to_string(hi) + " asked at " + at.file_name() + ":" +
                               std::to_string(at.line()) + " (" + at.function_name() + ")");
    }
    return seen;
}

int Random::range(int min, int max, portable::source_location at) {
    // An empty range still takes a scripted value, which must then be min: a script lines
    // up with the draws the code makes, whatever a price or level makes the range.
    if (!scripted_.empty())
        return static_cast<int>(take_scripted(min, max <= min ? min : max - 1.0, true, at));
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((next() * span) >> 32));
}

float Random::range(float min, float max, portable::source_location at) {
    if (!scripted_.empty())
        return static_cast<float>(
            take_scripted(std::fmin(min, max), std::fmax(min, max), false, at));
    // Dividing by 2^32 - 1 lets both ends be drawn.
    double u = next() / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace engine
