/*
 * Builds play sessions as script text and runs the game binary on them to learn the score they end
 * with. The two log functions return plain input lines; played_score puts a date and load header
 * before them and a score query after them, writes the result to a temporary script and reads the
 * answer from the game's output.
 */
#include "fixture.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace board_test {

std::string sweep_log(int moves) {
    std::string log = "frames 3\nclick dailyok\nframes 10\nclick play\nframes 30\npress 0 -3\n";
    for (int i = 0; i < moves; ++i) {
        char line[64];
        // The sine keeps x between -2 and 2, and one full swing takes about 44 moves, so the
        // default 240 moves make five and a half swings over 2400 frames.
        std::snprintf(line, sizeof line, "move %.3f -3\nframes 10\n", 2.0 * std::sin(i / 7.0));
        log += line;
    }
    return log + "release\nframes 1800\nclick close\nframes 120\n";
}

std::string parked_log(float x, int frames) {
    char press[64];
    std::snprintf(press, sizeof press, "press %.2f -3\nframes 30\nrelease\n", x);
    return std::string("frames 3\nclick dailyok\nframes 10\nclick play\nframes 30\n") + press +
           "frames " + std::to_string(frames) + "\nclick close\nframes 120\n";
}

std::optional<std::int64_t> played_score(std::uint32_t seed, const std::string& date,
                                         const std::string& log) {
    const auto script =
        std::filesystem::temp_directory_path() /
        ("board-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed) + ".txt");
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(script) << "date " << date << "\nload 0\n" << log << "get gameover.score\n";
    const std::string command = std::string(BF_BINARY) + " --headless --board off --seed " +
                                std::to_string(seed) + " --script " + script.string() +
                                " 2>/dev/null";
    std::optional<std::int64_t> score;
    // A game that could not even start (a busy machine out of processes) is asked again; one
    // that ran and answered nothing did not end on the game-over screen.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FILE* p = popen(command.c_str(), "r");
        if (!p) continue;
        char line[256];
        // The matched prefix is 19 characters long, so line + 19 is where the number starts.
        while (std::fgets(line, sizeof line, p))
            if (std::string(line).rfind("get gameover.score=", 0) == 0)
                score = std::atoll(line + 19);
        const int status = pclose(p);
        if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2)) break;
    }
    std::filesystem::remove(script);
    return score;
}

}  // namespace board_test
