// The disk store killed for real: a child process plays frames on a store file and reports
// each frame whose flush returned; the parent kills it with SIGKILL mid-run and then checks
// that the file opens and holds every write of every reported frame.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kSlots = 7;

std::string slot_key(int frame) {
    return "slot" + std::to_string(frame % kSlots);
}
std::string balance_of(int frame) {
    return std::to_string(std::int64_t{frame} * 1000003);
}
float completion_of(int frame) {
    return static_cast<float>(frame) * 0.25f;
}

// Runs in the child: carries on from the frame the store holds, forever.
[[noreturn]] void play_frames(const std::string& path, int report) {
    engine::Log log;
    // Any line means a failed write; the child must not report such a frame as ended.
    log.set_sink([](std::string_view) { _exit(4); });
    try {
        auto store = engine::SqliteStore::open(path, log);
        for (int frame = store->get_int("frame") + 1;; ++frame) {
            store->set_int("frame", frame);
            store->set_string("coi", balance_of(frame));
            store->set_float("comp", completion_of(frame));
            store->set_int(slot_key(frame), frame);
            store->flush();
            if (write(report, &frame, sizeof frame) != sizeof frame) _exit(5);
        }
    } catch (...) {
        _exit(3);
    }
}

// Starts a child, lets it report `frames` frames, kills it and returns the last frame it
// reported (reports already in the pipe count: those frames ended before the kill).
int run_and_kill(const std::string& path, int frames) {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        play_frames(path, fds[1]);
    }
    close(fds[1]);
    int last = 0, frame = 0, seen = 0;
    while (seen < frames && read(fds[0], &frame, sizeof frame) == sizeof frame) {
        last = frame;
        ++seen;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &frame, sizeof frame) == sizeof frame)
        last = frame;
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself with status " << status;
    EXPECT_EQ(seen, frames);
    return last;
}

TEST(StoreKill, KilledWriterLeavesEveryEndedFrame) {
    fs::path folder = fs::temp_directory_path() / ("bf-kill-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const std::string path = (folder / "progress.db").string();
    engine::Log log;
    engine::LogCapture lines(log);

    for (int frames : {1, 30, 200, 700, 90}) {
        SCOPED_TRACE("killed after " + std::to_string(frames) + " reported frames");
        int reported = run_and_kill(path, frames);

        auto store = engine::SqliteStore::open(path, log);
        // The frame in flight may have been committed too, but never half of it.
        int stored = store->get_int("frame");
        EXPECT_GE(stored, reported);
        EXPECT_LE(stored, reported + 1);
        EXPECT_EQ(store->get_string("coi"), balance_of(stored));
        EXPECT_EQ(store->get_float("comp"), completion_of(stored));
        for (int frame = stored; frame > stored - kSlots && frame > 0; --frame) {
            EXPECT_EQ(store->get_int(slot_key(frame)), frame) << slot_key(frame);
        }
    }
    EXPECT_TRUE(lines.lines.empty()) << lines.lines.front();
    fs::remove_all(folder);
}

}  // namespace
