#include "fixture.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace board_test {

std::string sweep_log(int moves) {
    std::string log = "frames 3\nclick dailyok\nframes 10\nclick play\nframes 30\npress 0 -3\n";
    for (int i = 0; i < moves; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "move %.3f -3\nframes 10\n", 2.0 * std::sin(i / 7.0));
        log += line;
    }
    return log + "release\nframes 1800\nclick close\nframes 120\n";
}

std::optional<std::int64_t> played_score(std::uint32_t seed, const std::string& date,
                                         const std::string& log) {
    const auto script =
        std::filesystem::temp_directory_path() /
        ("board-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + ".txt");
    std::ofstream(script) << "date " << date << "\nload 0\n" << log << "get gameover.score\n";
    const std::string command = std::string(BF_BINARY) + " --headless --board off --seed " +
                                std::to_string(seed) + " --script " + script.string() +
                                " 2>/dev/null";
    std::optional<std::int64_t> score;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p))
            if (std::string(line).rfind("get gameover.score=", 0) == 0)
                score = std::atoll(line + 19);
        pclose(p);
    }
    std::filesystem::remove(script);
    return score;
}

}  // namespace board_test
