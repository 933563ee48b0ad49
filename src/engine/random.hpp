#pragma once
// The game's random source. Integer draws take a value from min up to but not including max
// (min itself when max is not greater); real draws take a value from min to max, both ends
// included. Tests may script the next results to force a branch.

#include <cstdint>
#include <deque>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    int range(int min, int max);
    float range(float min, float max);

    // Scripted results are returned, in order, by the next draws of either kind (an integer
    // draw returns the value as given; it is not checked against the range).
    void script(std::initializer_list<double> values) { scripted_.insert(scripted_.end(), values); }
    void script(double value) { scripted_.push_back(value); }
    bool scripted_pending() const { return !scripted_.empty(); }

private:
    std::uint32_t next();
    std::uint64_t state_ = 0, inc_ = 0;
    std::deque<double> scripted_;
};

}  // namespace engine
