#include "engine/random.hpp"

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

int Random::range(int min, int max) {
    if (!scripted_.empty()) {
        double v = scripted_.front();
        scripted_.pop_front();
        return static_cast<int>(v);
    }
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((next() * span) >> 32));
}

float Random::range(float min, float max) {
    if (!scripted_.empty()) {
        double v = scripted_.front();
        scripted_.pop_front();
        return static_cast<float>(v);
    }
    // Dividing by 2^32 - 1 lets both ends be drawn.
    double u = next() / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace engine
