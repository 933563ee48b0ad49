/*
 * Writes and reads the comment lines that head a recording, and puts a game into the state they
 * describe. recording_start gathers that state from a live game and write_start turns it into
 * text. On replay read_head takes the comment lines off the script, read_start parses them, and
 * apply_start checks the game and sets it up. The writer and the reader share the prefixes below,
 * so the two stay in step.
 */
#include "app/recording.hpp"

#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>
#include <variant>

#include "app/play_version.hpp"
#include "engine/codecs.hpp"
#include "engine/date.hpp"
#include "engine/engine.hpp"
#include "engine/portable.hpp"

namespace app {

namespace {

constexpr std::string_view kMark = "# bouncefire recording";
constexpr std::string_view kVersion = "# version: ";
constexpr std::string_view kSeed = "# seed: ";
constexpr std::string_view kDate = "# date: ";
constexpr std::string_view kStore = "# store: ";

bool starts(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// Succeeds just when the number takes up the whole text: "42 " fails for the blank left over.
template <class T>
bool parse(std::string_view text, T& v) {
    const char* end = text.data() + text.size();
    auto r = engine::portable::from_chars(text.data(), end, v);
    return r.ec == std::errc{} && r.ptr == end;
}

// "int level 3", "string coi 1200", "float comp 62.5"
std::optional<std::pair<std::string, engine::StoreValue>> store_entry(std::string_view rest) {
    // The first two blanks split off kind and key, and the rest is the value, blanks included:
    // "string name a b" gives name the value "a b". An empty string is still written with its
    // second blank, so it reads back as empty.
    const auto kind_end = rest.find(' ');
    if (kind_end == std::string_view::npos) return std::nullopt;
    const std::string_view kind = rest.substr(0, kind_end);
    rest.remove_prefix(kind_end + 1);
    const auto key_end = rest.find(' ');
    if (key_end == std::string_view::npos || key_end == 0) return std::nullopt;
    std::string key(rest.substr(0, key_end));
    const std::string_view value = rest.substr(key_end + 1);
    if (kind == "string") return std::pair{key, engine::StoreValue{std::string(value)}};
    if (kind == "int") {
        std::int32_t i;
        if (parse(value, i)) return std::pair{key, engine::StoreValue{i}};
    } else if (kind == "float") {
        float f;
        // write_start spells a NaN this way, whatever its sign or payload, and those are not kept.
        if (value == "nan")
            return std::pair{key, engine::StoreValue{std::numeric_limits<float>::quiet_NaN()}};
        if (parse(value, f)) return std::pair{key, engine::StoreValue{f}};
    }
    // An unknown kind and a number that does not parse both end here.
    return std::nullopt;
}

}  // namespace

RecordingStart recording_start(Game& game, std::uint64_t seed) {
    return {play_version(game.library().data_dir()), seed, game.engine().calendar().today().iso(),
            game.store().values()};
}

void write_start(std::ostream& out, const RecordingStart& start) {
    // Built apart from out, so that a key or value refused halfway leaves nothing written.
    std::ostringstream head;
    head << kMark << '\n'
         << kVersion << start.version << '\n'
         << kSeed << start.seed << '\n'
         << kDate << start.date << '\n';
    for (const auto& [key, value] : start.store) {
        // store_entry ends a key at the first blank, so a key holding one would come back cut
        // short.
        if (key.empty() || key.find_first_of(" \t\r\n") != std::string::npos)
            throw RecordingError("the store's key \"" + key +
                                 "\" cannot be written into a recording");
        head << kStore;
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            head << "int " << key << ' ' << *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            // Only NaN differs from itself.
            head << "float " << key << ' ' << (*f != *f ? "nan" : engine::shortest_text(*f));
        } else {
            const auto& s = std::get<std::string>(value);
            if (s.find_first_of("\r\n") != std::string::npos)
                throw RecordingError(
                    "the store's value of \"" + key +
                    "\" holds a line break and cannot be written into a recording");
            head << "string " << key << ' ' << s;
        }
        head << '\n';
    }
    out << head.str();
}

std::optional<RecordingStart> read_start(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // Another first line means a plain script, which is no error.
    if (!std::getline(in, line) || line != kMark) return std::nullopt;
    RecordingStart start;
    bool version = false, seed = false, date = false;
    for (int number = 2; std::getline(in, line) && starts(line, "# "); ++number) {
        auto bad = [&](const std::string& what) {
            return RecordingError("line " + std::to_string(number) + " of the recording: " + what);
        };
        std::string_view rest(line);
        if (starts(line, kVersion)) {
            start.version = line.substr(kVersion.size());
            version = true;
        } else if (starts(line, kSeed)) {
            if (!parse(rest.substr(kSeed.size()), start.seed)) throw bad("expected a seed");
            seed = true;
        } else if (starts(line, kDate)) {
            start.date = line.substr(kDate.size());
            // apply_start relies on this check when it dereferences the parsed date.
            if (!engine::Date::parse_iso(start.date)) throw bad("expected a date YYYY-MM-DD");
            date = true;
        } else if (starts(line, kStore)) {
            auto entry = store_entry(rest.substr(kStore.size()));
            if (!entry) throw bad("expected int|float|string KEY VALUE");
            start.store.push_back(std::move(*entry));
        } else {
            break;  // a comment of the script itself
        }
    }
    // Store lines may be absent, as for an empty store; the other three may not.
    if (!version || !seed || !date)
        throw RecordingError("the recording's head lacks its version, seed or date");
    return start;
}

// Peeking leaves the first line that does not start with # in the stream for the console. Comments
// that follow the head directly are consumed and counted too, which keeps the console's line
// numbers right.
ScriptHead read_head(std::istream& in) {
    std::string head, line;
    int lines = 0;
    while (in.peek() == '#' && std::getline(in, line)) {
        head += line + '\n';
        ++lines;
    }
    return {read_start(head), lines};
}

// Both refusals come before the first change, so a refused game keeps its seed, date and store.
void apply_start(const RecordingStart& start, Game& game) {
    const std::string here = play_version(game.library().data_dir());
    if (start.version != here)
        throw RecordingError("the recording was played on version " + start.version +
                             "; this build plays version " + here);
    if (!game.store().values().empty())
        throw RecordingError("a recording replays on a store of its own; this one holds values");
    game.engine().random().reseed(start.seed);
    game.engine().calendar().set_today(*engine::Date::parse_iso(start.date));
    for (const auto& [key, value] : start.store)
        game.store().put(key, value);
}

// The first character past the blanks decides: an indented comment is left out, an indented
// command is kept.
bool recorded_line(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    return first != std::string::npos && line[first] != '#';
}

}  // namespace app
