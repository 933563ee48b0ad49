// A headless game killed with SIGKILL while it writes leaves a store that opens and holds
// every write of each frame that ended before the kill.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace {

TEST(HeadlessRun, KilledMidWriteKeepsEveryEndedFrame) {
    auto dir = std::filesystem::temp_directory_path() / ("bf-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string store = (dir / "progress.db").string();

    ASSERT_TRUE(std::filesystem::exists(BF_BINARY)) << BF_BINARY << " is not built";
    int to_game[2], from_game[2];
    ASSERT_EQ(pipe(to_game), 0);
    ASSERT_EQ(pipe(from_game), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_game[0], 0);
        dup2(from_game[1], 1);
        close(to_game[1]);
        close(from_game[0]);
        execl(BF_BINARY, BF_BINARY, "--headless", "--store", store.c_str(), "--script", "-",
              "--log", "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_game[0]);
    close(from_game[1]);
    FILE* in = fdopen(to_game[1], "w");
    FILE* out = fdopen(from_game[0], "r");

    // Each round writes several keys, ends a frame, and asks for one of them back: the
    // answer arrives only after the frame (and its save) is over.
    int confirmed = 0;
    char line[256];
    for (int frame = 1; frame <= 150; ++frame) {
        std::fprintf(in, "set int frame %d\nset string text%d t%d\nset float half %d.5\n", frame,
                     frame % 7, frame, frame);
        std::fprintf(in, "frames 1\nstore frame\n");
        std::fflush(in);
        ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
        ASSERT_EQ(std::string(line), "store frame=" + std::to_string(frame) + "\n");
        confirmed = frame;
    }
    // Then a burst of frames that it is still working through when it is killed.
    for (int frame = confirmed + 1; frame <= confirmed + 20000; ++frame)
        std::fprintf(in, "set int frame %d\nset float half %d.5\nframes 1\n", frame, frame);
    std::fflush(in);
    usleep(30 * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::fclose(in);
    std::fclose(out);

    engine::Log log;
    auto reopened = engine::SqliteStore::open(store, log);
    int frame = reopened->get_int("frame");
    EXPECT_GE(frame, confirmed);
    // Keys written in one frame are saved together or not at all.
    EXPECT_EQ(reopened->get_float("half"), frame + 0.5f);
    for (int k = confirmed - 6; k <= confirmed; ++k)
        EXPECT_EQ(reopened->get_string("text" + std::to_string(k % 7)), "t" + std::to_string(k));
    reopened.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
