#pragma once
// Replays a run with the game's own headless program in a child process that can take nothing
// down with it: an empty environment, a fresh folder and store of its own, limits on CPU time,
// memory, file size and open files, no core file, and a kill when the wall clock runs out.

#include <cstdint>
#include <optional>
#include <string>

#include "board/progress.hpp"
#include "board/run_log.hpp"

namespace board {

// One build of the game the board can replay: its program, and the folder with its scenes and
// assets (empty: the program finds its own).
struct Build {
    std::string program;
    std::string data;
};

struct ReplayLimits {
    int cpu_seconds = 30;
    double wall_seconds = 60;
    // 0: no limit. A sanitizer build maps terabytes of shadow memory up front, so it goes
    // without one.
#if BF_SANITIZED
    std::uint64_t address_space = 0;
#else
    std::uint64_t address_space = 2ull << 30;
#endif
};

struct ReplayResult {
    enum class Outcome { finished, refused, failed } outcome = Outcome::failed;
    std::string detail;                 // why, for refused and failed
    int scene = -1;                     // the scene the run ended in
    std::optional<std::int64_t> score;  // the game-over screen's score, when it ended there
    Progress end;                       // the store it left
    double cpu_seconds = 0;
};

ReplayResult replay(const Build& build, std::uint32_t seed, const Progress& start,
                    const ReplayScript& script, const ReplayLimits& limits);

}  // namespace board
