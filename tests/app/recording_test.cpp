// Recordings carry their start: the head written and read back, a damaged head named by its
// line, and a headless run recorded on a store with progress that replays, on a store of its
// own, to the same score and state hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "app/play_version.hpp"
#include "app/recording.hpp"

namespace fs = std::filesystem;

namespace {

app::RecordingStart sample() {
    return {"0123456789abcdef",
            18446744073709551615ull,
            "2026-12-25",
            {{"coi", std::string("1200")},
             {"comp", 62.5f},
             {"level", std::int32_t{-3}},
             {"name", std::string(" # two  blanks, a hash and one at the end ")},
             {"none", std::string()},
             {"tiny", 1e-45f}}};
}

TEST(Recording, TheHeadReadsBackAsWritten) {
    std::ostringstream out;
    app::write_start(out, sample());
    const std::string text = out.str() + "load 0\n# a comment of the script\nframes 3\n";
    ASSERT_EQ(text.rfind("# bouncefire recording\n# version: 0123456789abcdef\n", 0), 0u) << text;
    EXPECT_EQ(app::read_start(text), sample());

    app::RecordingStart odd;
    odd.version = "v";
    odd.date = "2026-01-01";
    odd.store = {{"x", std::numeric_limits<float>::quiet_NaN()}};
    std::ostringstream nan_out;
    app::write_start(nan_out, odd);
    auto back = app::read_start(nan_out.str());
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(std::get<float>(back->store.at(0).second)));

    EXPECT_FALSE(app::read_start("# args: --seed 3\nload 1\n"));
    EXPECT_FALSE(app::read_start(""));
}

TEST(Recording, WhatNoLineCanHoldAndADamagedHeadAreRefused) {
    for (auto bad : {app::RecordingStart{"v", 1, "2026-01-01", {{"a key", std::int32_t{1}}}},
                     app::RecordingStart{"v", 1, "2026-01-01", {{"k", std::string("a\nb")}}},
                     app::RecordingStart{"v", 1, "2026-01-01", {{"", std::int32_t{1}}}}}) {
        std::ostringstream out;
        EXPECT_THROW(app::write_start(out, bad), app::RecordingError);
    }
    struct Case {
        const char* text;
        const char* message;
    };
    const std::string head = "# bouncefire recording\n# version: v\n";
    for (const Case& c :
         {Case{"# seed: x\n# date: 2026-01-01\n", "line 3 of the recording: expected a seed"},
          Case{"# seed: 1\n# date: 2026-13-01\n", "line 4 of the recording: expected a date"},
          Case{"# seed: 1\n# date: 2026-01-01\n# store: int level 1.5\n", "line 5"},
          Case{"# seed: 1\n# date: 2026-01-01\n# store: double level 1\n", "line 5"},
          Case{"# seed: 1\n# date: 2026-01-01\n# store: int level\n", "line 5"},
          Case{"# seed: 1\nload 0\n", "lacks its version, seed or date"}}) {
        try {
            app::read_start(head + c.text);
            ADD_FAILURE() << c.text;
        } catch (const app::RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Recording, AReplayStartsOnlyWhereItCan) {
    app::Options o;
    o.headless = true;
    app::Game game(o);
    app::RecordingStart start = app::recording_start(game, 9);
    EXPECT_EQ(start.version, app::play_version(BF_DATA_DIR));
    start.version = "another";
    EXPECT_THROW(app::apply_start(start, game), app::RecordingError);
    start.version = app::play_version(BF_DATA_DIR);
    game.store().set_int("level", 2);
    EXPECT_THROW(app::apply_start(start, game), app::RecordingError);  // not a store of its own
}

// The version follows the scene data: one byte changed in one file changes it.
TEST(Recording, ThePlayVersionFollowsTheScenes) {
    const fs::path dir = fs::temp_directory_path() / ("bf_version_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(BF_DATA_DIR) / "scenes", dir / "scenes", fs::copy_options::recursive);
    const std::string shipped = app::play_version(BF_DATA_DIR);
    EXPECT_EQ(app::play_version(dir), shipped);
    EXPECT_EQ(shipped.size(), 16u);
    std::ofstream(dir / "scenes" / "build.json", std::ios::app) << ' ';
    EXPECT_NE(app::play_version(dir), shipped);
    EXPECT_THROW(app::play_version(dir / "nothing"), std::runtime_error);
    fs::remove_all(dir);
}

// The shipped executables: a level played headless on a store with progress and recorded, then
// the recording replayed with the same queries after it, on no store at all.
TEST(Recording, AHeadlessRunReplaysToTheSameScoreAndHash) {
    const fs::path dir =
        fs::temp_directory_path() / ("bf_headless_rec_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto sh = [&](const std::string& command) {
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    const std::string bin = std::string(BF_BINARY) + " --headless --log /dev/null";
    const std::string store = (dir / "progress.db").string();
    sh("printf 'set int power1 170\\nset int power0 60\\nset string coi 987\\n' | " + bin +
       " --store " + store + " --script - > /dev/null");
    std::ofstream(dir / "play.txt") << "load 1\nframes 2\npress 0 -3\nframes 300\nmove 1.8 -3\n"
                                       "frames 300\nmove -1.5 -3\nframes 400\nrelease\nframes 30\n"
                                       "hash\nstore score\n";
    sh(bin + " --seed 12 --store " + store + " --record " + (dir / "rec.txt").string() +
       " --script " + (dir / "play.txt").string() + " > " + (dir / "played.txt").string());
    sh(bin + " --script " + (dir / "rec.txt").string() + " > " + (dir / "replayed.txt").string());
    // The same through the session a window plays, with no device: there too a recording plays
    // on a store of its own, whatever store the front end keeps.
    sh(std::string(BF_SESSION_BINARY) + " --log /dev/null --store " + store + " --script " +
       (dir / "rec.txt").string() + " > " + (dir / "session.txt").string());
    auto text = [&](const char* name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_NE(text("rec.txt").find("\n# store: int power1 170\n"), std::string::npos);
    EXPECT_NE(text("played.txt").find("store score="), std::string::npos);
    EXPECT_EQ(text("replayed.txt"), text("played.txt"));
    EXPECT_EQ(text("session.txt"), text("played.txt"));
    // A store given with a recording is refused: the replay never touches it.
    EXPECT_NE(std::system((bin + " --store " + store + " --script " + (dir / "rec.txt").string() +
                           " > /dev/null 2>&1")
                              .c_str()),
              0);
    fs::remove_all(dir);
}

}  // namespace
