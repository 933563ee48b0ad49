#pragma once
// A recording: a console script of what a player did, headed by what its run started from, so
// that it replays to the same frames on any build and any store. The head is comment lines, so
// the console reads past it:
//
//   # bouncefire recording
//   # version: 0123456789abcdef        the play version it was played on (play_version.hpp)
//   # seed: 42                         the random source's seed
//   # date: 2026-12-25                 the calendar's date
//   # store: int level 3               every value in the store, one line each, in key order:
//   # store: string coi 1200           int, float or string, the key, and the value to the end
//   # store: float comp 62.5           of the line
//   load 0
//   press 0.5 -3
//   frames 12
//   ...
//
// A replay starts from that head: on a store of its own holding exactly those values, with that
// seed and date, and only on a build of the same play version.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "engine/store.hpp"

namespace app {

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordingStart {
    std::string version;
    std::uint64_t seed = 0;
    std::string date;  // YYYY-MM-DD
    std::vector<std::pair<std::string, engine::StoreValue>> store;
    friend bool operator==(const RecordingStart&, const RecordingStart&) = default;
};

// What a recording made now in this game starts from.
RecordingStart recording_start(Game& game, std::uint64_t seed);

// Writes the head. Throws RecordingError for a store value no line can hold (a key with a
// blank or a value with a line break in it).
void write_start(std::ostream& out, const RecordingStart& start);

// The head of a script's text, or nothing when the text is no recording. Throws RecordingError
// naming the line for a head that is damaged.
std::optional<RecordingStart> read_start(const std::string& text);

// The comment lines at the top of a script, read off its stream before the game is made (the
// rest is left to run as it comes): the head when the script is a recording, and how many
// lines were read. Throws RecordingError for a damaged head.
struct ScriptHead {
    std::optional<RecordingStart> start;
    int lines = 0;
};
ScriptHead read_head(std::istream& in);

// Puts a game, fresh and on a store of its own, where the recording started. Throws
// RecordingError when the game plays another version or its store is not empty.
void apply_start(const RecordingStart& start, Game& game);

// Whether a script's line goes into a recording: anything but blanks and comments.
bool recorded_line(const std::string& line);

}  // namespace app
