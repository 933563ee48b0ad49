// The page draws at the screen's pixel ratio while the browser keeps up, and steps down only
// when it does not: hitches and stalls must not cost a sharp screen its pixels.
#include "platform/web/draw_ratio.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::web::DrawRatio;

// The ratio reached after `seconds` of draws, the time between draws given by `gap` for the
// draw's number and the ratio then in use.
double ratio_after(double screen, double seconds, const std::function<double(long, double)>& gap) {
    DrawRatio ratio(screen);
    double now = 0;
    for (long i = 0; now < seconds; ++i) {
        ratio.drawn(now);
        now += gap(i, ratio.ratio());
    }
    return ratio.ratio();
}

std::function<double(long, double)> steady(double hz) {
    return [hz](long, double) { return 1 / hz; };
}

struct Case {
    std::string what;
    double screen;
    double seconds;
    std::function<double(long, double)> gap;
    double expected;
};

TEST(DrawRatio, StepsDownOnlyWhileTheDrawsCannotKeepUp) {
    const Case cases[] = {
        {"60 Hz keeps a 3x screen", 3, 60, steady(60), 3},
        {"120 Hz keeps a 3x screen", 3, 60, steady(120), 3},
        {"a 100 ms hitch every fortieth draw is not slowness", 3, 60,
         [](long i, double) { return i % 40 ? 1 / 60.0 : 0.1; }, 3},
        {"a 50 Hz display with a millisecond of jitter keeps its ratio", 3, 60,
         [](long i, double) { return (i % 2 ? 0.021 : 0.019); }, 3},
        {"one missed turn in ten on a 60 Hz display is too slow", 3, 4,
         [](long i, double) { return i % 10 ? 1 / 60.0 : 2 / 60.0; }, 2},
        {"a hidden tab is a stall, not slowness", 3, 60,
         [](long i, double) { return i % 200 == 199 ? 5.0 : 1 / 60.0; }, 3},
        {"a window the browser draws once a second while covered", 3, 600, steady(1), 3},
        {"25 draws a second: one step after the settling time and one judging", 3, 4, steady(25),
         2},
        {"15 draws a second: down to one canvas pixel per CSS pixel within ten seconds", 3, 10,
         steady(15), 1},
        {"25 draws a second, always: down to one canvas pixel per CSS pixel", 3, 60, steady(25), 1},
        {"slow at 3x, keeping up at 2x: stops at the first ratio that keeps up", 3, 60,
         [](long, double r) { return r > 2 ? 1 / 25.0 : 1 / 60.0; }, 2},
        {"a 1x screen never goes lower", 1, 60, steady(25), 1},
        {"a 1.25x screen stops at 1x", 1.25, 60, steady(25), 1},
        {"a 2.625x screen steps to 2 first", 2.625, 4, steady(25), 2},
        {"no ratio from the browser counts as 1x", 0, 10, steady(60), 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ratio_after(c.screen, c.seconds, c.gap), c.expected, 1e-9) << c.what;
}

TEST(DrawRatio, SaysWhenItSteps) {
    DrawRatio ratio(2);
    int steps = 0;
    for (long i = 0; i < 1000; ++i)
        steps += ratio.drawn(i / 25.0);
    EXPECT_EQ(steps, 2);  // 2 -> 1.5 -> 1
    EXPECT_EQ(ratio.ratio(), 1);
}

}  // namespace
