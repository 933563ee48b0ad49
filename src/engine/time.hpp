#pragma once
// The game clock: scaled time stops at time scale 0; the unscaled frame time never does.

namespace engine {

struct Time {
    float unscaled_delta = 0;  // seconds this frame
    float delta = 0;           // scaled seconds this frame
    double clock = 0;          // scaled seconds since the game started
    float scale = 1;
    unsigned long frame = 0;

    // The game clock as the game reads it.
    float now() const { return static_cast<float>(clock); }
};

}  // namespace engine
