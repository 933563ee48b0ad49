// An input written as its line and read back by the console is the same input: a recording
// replays the same pointer to the last bit, and every kind keeps the line scripts are written in.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "app/console.hpp"
#include "app/input_record.hpp"
#include "engine/engine.hpp"

namespace {

using Kind = app::InputRecord::Kind;

TEST(InputRecord, EachKindIsWrittenAsTheLineAScriptUses) {
    struct Case {
        app::InputRecord input;
        const char* line;
    };
    const Case cases[] = {
        {{.kind = Kind::load, .count = 3}, "load 3"},
        {{.kind = Kind::date, .date = {2026, 2, 28}}, "date 2026-02-28"},
        {{.kind = Kind::press, .world = {1.5f, -3}}, "press 1.5 -3"},
        {{.kind = Kind::move, .world = {0, 0.25f}}, "move 0 0.25"},
        {{.kind = Kind::release}, "release"},
        {{.kind = Kind::click, .name = "play"}, "click play"},
        {{.kind = Kind::key, .key = app::Key::back}, "key escape"},
        {{.kind = Kind::key, .key = app::Key::mute}, "key m"},
        {{.kind = Kind::key, .key = app::Key::fullscreen}, "key f11"},
        {{.kind = Kind::call, .name = "levelhandler.pushbutton"}, "call levelhandler.pushbutton"},
        {{.kind = Kind::frames, .count = 12}, "frames 12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::line_of(c.input), c.line);
}

// Two games, one playing the records and one reading their lines, see the same pointer bits.
TEST(InputRecord, APointReadBackFromItsLineIsTheSameToTheLastBit) {
    app::Options options;
    options.headless = true;
    app::Game played(options), replayed(options);
    std::ostringstream out;
    app::Console play(played, out), replay(replayed, out);
    play.execute("load 1");
    replay.execute("load 1");
    const engine::Vec2 points[] = {
        {0.1f, -3.0000002f}, {1e-7f, 2.5f}, {-4.4999995f, 7.123457f}, {1.0f / 3, -2.0f / 3}};
    for (engine::Vec2 at : points) {
        for (Kind kind : {Kind::press, Kind::move}) {
            const app::InputRecord input{.kind = kind, .world = at};
            play.play(input);
            replay.execute(app::line_of(input));
            const engine::Vec2 a = played.engine().input().raw_screen();
            const engine::Vec2 b = replayed.engine().input().raw_screen();
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.x), std::bit_cast<std::uint32_t>(b.x))
                << app::line_of(input);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.y), std::bit_cast<std::uint32_t>(b.y))
                << app::line_of(input);
        }
        play.play({.kind = Kind::release});
        replay.execute("release");
    }
}

}  // namespace
