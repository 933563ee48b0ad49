/*
 * Runs the real programs as child processes, so a benchmark talks to a live server and checks
 * scores against the game itself. Constructing a Server blocks until the child reports where it
 * listens; its address, port, pid and folder can then be used until the destructor ends it.
 * Separately, a generated session log can be replayed through the headless game, which yields the
 * score to expect for a given seed and date.
 */
#pragma once
// What the board's benchmarks share: a board server started on a temporary folder and stopped
// at the end, an honest session's log, and the score the game gives it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board_rig {

namespace fs = std::filesystem;

// The programs beside this one's folder: build/bench/X -> build/.
inline fs::path build_dir() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

class Server {
public:
    explicit Server(std::vector<std::string> extra) {
        char pattern[] = "/tmp/board-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        std::vector<std::string> args{(build_dir() / "bouncefire-board").string(), "--db",
                                      (dir_ / "board.db").string(), "--port", "0"};
        // Extra options go last, after the database path and port 0, which lets the system pick a
        // free port.
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int err = open((dir_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            std::vector<char*> argv;
            // These pointers borrow the strings in args, so args must not change before execv.
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent.
            _exit(127);
        }
        // With the parent's write end closed, a child that dies early gives end of file here
        // instead of blocking the read forever.
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the board did not start");
        address_ = line.substr(prefix.size());
    }
    ~Server() {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and ensures it has stopped using the folder before that is
        // removed.
        waitpid(pid_, nullptr, 0);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& address() const { return address_; }  // host:port
    // Takes what follows the last colon: "host:8080" gives 8080.
    int port() const { return std::stoi(address_.substr(address_.rfind(':') + 1)); }
    pid_t pid() const { return pid_; }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    std::string address_;
};

// A session: the menu, a level swept under the balls, "No thanks"; `variant` changes the
// sweep, so runs differ.
inline std::string sweep_log(int variant) {
    std::string log = "frames 3\nclick dailyok\nframes 10\nclick play\nframes 30\npress 0 -3\n";
    // For example, variant 20 gives 891 moves, amplitude 1.1, period 5.0 and 3 frames per move.
    const int moves = 600 + 97 * (variant % 17);
    const double amp = 0.4 + 0.1 * (variant % 13), period = 2.0 + 0.5 * (variant % 7);
    for (int i = 0; i < moves; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "move %.3f -3\nframes %d\n", amp * std::sin(i / period),
                      1 + variant % 3);
        log += line;
    }
    return log + "release\nframes 1800\nclick close\nframes 120\n";
}

// The game-over score the game reaches from a fresh store, or nothing.
inline std::optional<long long> played_score(unsigned seed, const std::string& date,
                                             const std::string& log, const fs::path& scratch) {
    const fs::path script = scratch / ("play-" + std::to_string(seed) + ".txt");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the game reads it.
    std::ofstream(script) << "date " << date << "\nload 0\n" << log << "get gameover.score\n";
    const std::string command = (build_dir() / "bouncefire").string() +
                                " --headless --board off --seed " + std::to_string(seed) +
                                " --script " + script.string() + " 2>/dev/null";
    // Stays empty if the game cannot be run or prints no score line.
    std::optional<long long> score;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        // The matched prefix is 19 characters long, so the number starts at line + 19; a later
        // match replaces an earlier one.
        while (std::fgets(line, sizeof line, p))
            if (std::string(line).rfind("get gameover.score=", 0) == 0)
                score = std::atoll(line + 19);
        pclose(p);
    }
    fs::remove(script);
    return score;
}

}  // namespace board_rig
