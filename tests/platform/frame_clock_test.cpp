// The browser's frame callback comes at the display's rate; the game must still run one frame
// per 1/60 s of real time, and a stall must not turn into a long fast-forward.
#include "platform/web/frame_clock.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::web::FrameClock;

// Frames run over `seconds` of callbacks at `hz`, each callback `jitter` seconds early or
// late in turn.
long frames_over(double hz, double seconds, double jitter = 0) {
    FrameClock clock;
    long frames = 0;
    const long calls = std::lround(seconds * hz);
    for (long i = 0; i <= calls; ++i)
        frames += clock.frames_due(i / hz + (i % 2 ? jitter : -jitter));
    return frames;
}

struct RateCase {
    double hz;
    double jitter;
};

TEST(FrameClock, RunsSixtyFramesASecondAtAnyDisplayRate) {
    for (RateCase c : {RateCase{60, 0},
                       {60, 0.002},
                       {59.94, 0},
                       {75, 0},
                       {90, 0},
                       {120, 0},
                       {120, 0.001},
                       {144, 0},
                       {30, 0},
                       {50, 0.003}}) {
        long frames = frames_over(c.hz, 10, c.jitter);
        EXPECT_NEAR(frames, 600, 1) << c.hz << " Hz, jitter " << c.jitter;
    }
}

TEST(FrameClock, AtSixtyHertzEveryCallbackRunsExactlyOneFrame) {
    FrameClock clock;
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(clock.frames_due(i / 60.0 + (i % 2 ? 0.001 : -0.001)), 1) << "call " << i;
}

TEST(FrameClock, AStallCatchesUpOnlyAFewFrames) {
    FrameClock clock;
    clock.frames_due(0);
    EXPECT_EQ(clock.frames_due(5.0), FrameClock::kMaxCatchUp);  // a hidden tab, five seconds
    EXPECT_EQ(clock.frames_due(5.0 + 1 / 60.0), 1);             // and then back to normal
    EXPECT_EQ(clock.frames_due(4.0), 0);                        // a clock going back runs none
}

}  // namespace
