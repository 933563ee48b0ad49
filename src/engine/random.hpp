#pragma once
// The game's random source. Integer draws take a value from min up to but not including max
// (min itself when max is not greater); real draws take a value from min to max, both ends
// included. Tests may script the next results to force a branch.

#include <cstdint>
#include <deque>

#include "engine/portable.hpp"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // The call site is recorded so that a scripted value the draw could never return names
    // the line that asked for it.
    int range(int min, int max,
              portable::source_location at = portable::source_location::current());
    float range(float min, float max,
                portable::source_location at = portable::source_location::current());

    // Scripted results are returned, in order, by the next draws of either kind. A value the
    // draw itself could not return (outside its range, or not whole for an integer draw)
    // throws std::logic_error naming the draw's call site, so a test cannot pass on a branch
    // the game would never take.
    void script(std::initializer_list<double> values) { scripted_.insert(scripted_.end(), values); }
    void script(double value) { scripted_.push_back(value); }
    bool scripted_pending() const { return !scripted_.empty(); }

    // Where the sequence stands: equal states draw equal numbers from here on.
    std::uint64_t state() const { return state_ ^ (inc_ << 1); }

private:
    std::uint32_t next();
    double take_scripted(double lo, double hi, bool whole, portable::source_location at);
    std::uint64_t state_ = 0, inc_ = 0;
    std::deque<double> scripted_;
};

}  // namespace engine
