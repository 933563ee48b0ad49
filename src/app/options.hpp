#pragma once
// The command line of the bouncefire executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::string> store;  // store file; headless runs without one use memory
    std::uint64_t seed = 0;
    bool seed_given = false;
    std::optional<std::string> script;  // "-" is standard input
    // Diagnostics: to this file (the window's default is one in the user data folder),
    // else to the terminal; --verbose sends them to the terminal as well.
    std::optional<std::string> log;
    bool verbose = false;
    std::optional<std::string> data;  // folder with scenes/ and assets/
    int fps = 60;
    std::optional<std::string> screenshot;
    // The window size a screenshot is drawn at, output pixels.
    int width = 720, height = 1280;
    bool size_given = false;
    std::optional<std::string> record;
    std::optional<long> monkey;  // seeded random events to play, headless
    // The online leaderboard's address, or "off"; without it, the settings' board_url.
    std::optional<std::string> board;
    bool help = false;
    bool check = false;  // read every scene and template, report the faults, quit
};

// Throws std::invalid_argument with one plain message naming the option.
Options parse_options(const std::vector<std::string>& args);
const char* usage();

}  // namespace app
