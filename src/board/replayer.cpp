/*
 * Runs the game as a forked child in a scratch folder and judges the run by its exit status, its
 * output and the store file it leaves. replay() writes the starting store and the script,
 * run_child() starts the program, drains both pipes until they close or time runs out and then
 * reaps it, and replay() sorts the ending into finished, refused or failed. The outcome begins as
 * failed, so an early return that sets only the detail reports a failure.
 */
#include "board/replayer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace board {

namespace {

namespace fs = std::filesystem;

// A folder of its own for each replay, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp creates the folder and writes its unique name over the X's in this same string.
        std::string pattern = (fs::temp_directory_path() / "bouncefire-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder for a replay");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Soft and hard limits are set alike, so an unprivileged child cannot raise its own again.
void limit(int resource, rlim_t value) {
    rlimit r{value, value};
    setrlimit(resource, &r);
}

struct ChildOutput {
    std::string out, err;
    int status = 0;
    bool timed_out = false;
    double cpu_seconds = 0;
};

ChildOutput run_child(const std::vector<std::string>& args, const fs::path& folder,
                      const ReplayLimits& limits) {
    constexpr std::size_t kMaxOutput = 1 << 16;
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these ends out of children that other threads start meanwhile; a write
    // end held there would delay end-of-file here. The copies dup2 makes do not carry the flag, so
    // the child keeps its output.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a replay");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        throw std::runtime_error("no pipe for a replay");
    }
    // Arguments, environment and folder name are prepared before the fork, because allocating in
    // the child could wait forever on a heap lock another thread held.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {nullptr};
    const std::string dir = folder.string();

    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the server has other threads.
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        // Set in the child after the fork, so the server keeps its own limits; they stay in force
        // through execve.
        limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
        if (limits.address_space) limit(RLIMIT_AS, static_cast<rlim_t>(limits.address_space));
        limit(RLIMIT_CORE, 0);
        limit(RLIMIT_FSIZE, 64 << 20);
        limit(RLIMIT_NOFILE, 64);
        execve(argv[0], argv.data(), envp);
        _exit(127);
    }
    // While the parent held a write end, read() would never report end-of-file and the loop would
    // run to the deadline.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        throw std::runtime_error("cannot start a replay");
    }
    // Both sides set the group, so it exists whichever runs first; kill(-pid) depends on it.
    setpgid(pid, pid);

    ChildOutput result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.wall_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_fds = 2;
    while (open_fds > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hangup also leads to read(), since data may remain in the pipe; only a read
            // without data closes it. Setting fd to -1 makes poll skip that entry.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[8192];
            // Reading goes on after a sink is full, or the child would block on a full pipe. The
            // size is tested before appending, so a sink can reach 65535 + 8192 bytes.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            } else if (sinks[i]->size() < kMaxOutput) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    rusage usage{};
    int status = 0;
    // Collects the child's exit status together with its CPU time, and starts over when a signal
    // interrupts the wait.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A replay's own children (there are none today) go with it.
    kill(-pid, SIGKILL);
    result.status = status;
    result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    return result;
}

// "error: FILE:LINE: message" -> LINE, or 0.
int error_line(const std::string& err, std::string& message) {
    // Takes the last error printed. The 7 below skips "error: ", so "error: run.txt:12: bad"
    // yields 12.
    auto at = err.rfind("error: ");
    if (at == std::string::npos) return 0;
    std::string line = err.substr(at);
    line = line.substr(0, line.find('\n'));
    message = line;
    auto first = line.find(':', 7);
    if (first == std::string::npos) return 0;
    return std::atoi(line.c_str() + first + 1);
}

// The last matching line wins: "scene=2" answers the query "scene" with "2", and no match gives an
// empty string.
std::string answer(const std::string& out, const std::string& query) {
    std::istringstream in(out);
    std::string value;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(query + "=", 0) == 0) value = line.substr(query.size() + 1);
    return value;
}

}  // namespace

ReplayResult replay(const Build& build, std::uint32_t seed, const Progress& start,
                    const ReplayScript& script, const ReplayLimits& limits) {
    ReplayResult r;
    ScratchFolder scratch;
    const fs::path store = scratch.path() / "store.db";
    const fs::path run = scratch.path() / "run.txt";
    write_store_file(store.string(), start);
    {
        // The block closes the script file before the child opens it.
        std::ofstream out(run, std::ios::binary);
        out << script.text;
        if (!out.flush()) throw std::runtime_error("cannot write a replay script");
    }
    std::vector<std::string> args{build.program, "--headless",   "--seed",   std::to_string(seed),
                                  "--store",     store.string(), "--log",    "/dev/null",
                                  "--board",     "off",          "--script", run.string()};
    if (!build.data.empty()) {
        args.push_back("--data");
        args.push_back(build.data);
    }
    ChildOutput child = run_child(args, scratch.path(), limits);
    r.cpu_seconds = child.cpu_seconds;
    if (child.timed_out) {
        r.detail = "the replay ran out of time";
        return r;
    }
    if (WIFSIGNALED(child.status)) {
        r.detail = "the replay stopped on signal " + std::to_string(WTERMSIG(child.status));
        return r;
    }
    // An exit status has meaning only once death by signal is ruled out. 0 means the script ran
    // through, 2 that one of its lines failed.
    const int code = WEXITSTATUS(child.status);
    if (code != 0 && code != 2) {
        r.detail = "the replay exited with status " + std::to_string(code);
        return r;
    }
    if (code == 2) {
        std::string message;
        // An unreadable error gives 0, which never equals score_line (at least 4), so it counts as
        // a refusal.
        int line = error_line(child.err, message);
        // Only the last query may fail: the run did not end on the game-over screen.
        if (line != script.score_line) {
            r.outcome = ReplayResult::Outcome::refused;
            r.detail = message.empty() ? "the replay refused the run" : message;
            return r;
        }
    }
    // The scene query comes before the score query, so its answer is there even when the latter
    // failed.
    const std::string scene = answer(child.out, "scene");
    if (scene.empty()) {
        r.detail = "the replay printed no scene";
        return r;
    }
    r.scene = std::atoi(scene.c_str());
    if (code == 0) {
        const std::string score = answer(child.out, "get gameover.score");
        char* end = nullptr;
        long long v = std::strtoll(score.c_str(), &end, 10);
        // The score is set only if the whole text is a number; otherwise it stays empty.
        if (!score.empty() && end && *end == '\0') r.score = v;
    }
    // Must be read before `scratch` goes out of scope and deletes the folder.
    r.end = read_store_file(store.string());
    r.outcome = ReplayResult::Outcome::finished;
    return r;
}

}  // namespace board
