#pragma once
// How many fixed game frames real time owes: one per 1/60 s of the clock, whatever rate the
// display draws at. A long gap (a hidden tab, a slow frame) owes at most kMaxCatchUp frames,
// so the game never rushes to make up for it.

namespace platform::web {

class FrameClock {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMaxCatchUp = 4;
    static constexpr double kEarly = 0.3;  // of a frame

    // now in seconds; the first call owes one frame.
    int frames_due(double now) {
        if (!started_) {
            started_ = true;
            last_ = now;
            return 1;
        }
        double gap = now - last_;
        last_ = now;
        if (gap < 0) gap = 0;
        owed_ += gap;
        if (owed_ > kMaxCatchUp * kFrame) owed_ = kMaxCatchUp * kFrame;
        // A callback a little early still runs its frame (the next one makes up for it), so
        // a 60 Hz display with a jittery clock runs exactly one frame per callback.
        int n = static_cast<int>((owed_ + kFrame * kEarly) / kFrame);
        owed_ -= n * kFrame;
        return n;
    }

private:
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;
};

}  // namespace platform::web
