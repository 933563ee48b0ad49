#pragma once
// One input to the game as a typed record: what the front end's events become, what a
// script's line is read into, and what a recording writes. Text appears only at those edges:
// the console reads a line into a record, a recording writes a record as its line, and that
// line read back is the same record to the last bit (a float in its shortest exact text).

#include <string>

#include "app/game.hpp"
#include "engine/date.hpp"
#include "engine/math.hpp"

namespace app {

struct InputRecord {
    enum class Kind { load, date, press, move, release, click, key, call, frames };
    Kind kind = Kind::frames;
    engine::Vec2 world;   // press, move: a world point of the main camera
    long count = 0;       // load: the scene index; frames: how many
    std::string name;     // click: the UI object; call: CLASS.OP, an operation with no argument
    Key key = Key::back;  // key
    engine::Date date;    // date: the local date seen from now on

    friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

// The record as a script's line: "press 1.5 -3", "key m", "frames 12".
std::string line_of(const InputRecord& input);

}  // namespace app
