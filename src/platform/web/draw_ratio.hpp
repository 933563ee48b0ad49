#pragma once
// How many canvas pixels the page draws for each CSS pixel. It starts at the screen's own
// ratio, so the picture is as sharp as the screen. When the browser cannot show that many
// pixels at the display's pace (a phone whose graphics are weak for its screen, a browser
// drawing without a GPU), it steps down to the next of 2, 1.5 and 1, about half the pixels
// each time, until the frames keep up or one canvas pixel is one CSS pixel. It never climbs
// back within a visit: a ratio that could not keep up once would stutter again. A display
// that draws only 30 times a second to save power is judged slow too, and pays in sharpness.

#include <algorithm>
#include <iterator>

namespace platform::web {

class DrawRatio {
public:
    // Not judged for this long after the start and after each step: the first frames at a
    // new size make their textures anew.
    static constexpr double kSettle = 1.0;
    // Judged over this long at a time. A span of time, not a count of draws: a browser that
    // draws 15 times a second would take eight seconds to judge 120 draws, and a page opened on
    // such a phone would stutter for half a minute before it reached the ratio it can keep.
    static constexpr double kJudged = 2.0;
    // A draw is late when it comes this long after the one before: a 60 Hz display missed
    // its turn, while a 50 Hz one, jitter and all, is on time.
    static constexpr double kLate = 1.0 / 45;
    // Too slow: more than one late draw in this many judged.
    static constexpr int kLateOneIn = 20;
    // A gap this long is a stall (a hidden tab, a scene loading), not a slow display.
    static constexpr double kStall = 0.25;
    static constexpr double kSteps[] = {2, 1.5, 1};

    explicit DrawRatio(double screen) : ratio_(screen > 0 ? screen : 1) {}

    double ratio() const { return ratio_; }

    // One frame drawn at `now` seconds; true when ratio() has just stepped down.
    bool drawn(double now) {
        const double gap = now - last_;
        last_ = now;
        if (!started_) {
            started_ = true;
            since_ = now;
            return false;
        }
        if (now - since_ < kSettle) return false;
        if (gap < 0 || gap > kStall) {
            judged_ = late_ = 0;
            return false;
        }
        if (judged_ == 0) judging_since_ = now - gap;
        ++judged_;
        if (gap > kLate) ++late_;
        if (now - judging_since_ < kJudged) return false;
        const bool slow = late_ * kLateOneIn > judged_;
        judged_ = late_ = 0;
        if (!slow || ratio_ <= 1) return false;
        ratio_ = *std::find_if(std::begin(kSteps), std::end(kSteps) - 1,
                               [this](double step) { return step < ratio_; });
        since_ = now;
        return true;
    }

private:
    double ratio_;
    bool started_ = false;
    double last_ = 0;
    double since_ = 0;
    double judging_since_ = 0;
    int judged_ = 0;
    int late_ = 0;
};

}  // namespace platform::web
