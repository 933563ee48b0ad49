// A save the game cannot read is mended or set aside, and the player hears of it once, on
// whichever front end: the notice is the services' toast, which the console shows too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/console.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "damaged_store.hpp"
#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;

// Gives one test a directory of its own, emptied before use and removed at the end. The name
// depends on the process id alone, so two of these alive at once in one process would share, and
// wipe, the same directory. Declare it before the game: locals are destroyed in reverse, so the
// game goes before its files do.
struct SaveFolder {
    fs::path dir = fs::temp_directory_path() / ("bf-damaged-" + std::to_string(getpid()));
    SaveFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveFolder() { fs::remove_all(dir); }
    std::string store() const { return (dir / "progress.db").string(); }
    std::string log() const { return (dir / "game.log").string(); }
    app::Options options() const {
        app::Options o;
        o.headless = true;
        o.store = store();
        o.log = log();
        return o;
    }
    std::string logged() const {
        std::ifstream in(log());
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Steps on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Only what the console prints to `out` is returned; what goes to `err` appears only when the
// run's result isn't 0.
std::string run(app::Game& game, const std::string& script) {
    std::ostringstream out, err;
    app::Console console(game, out);
    std::istringstream in(script);
    EXPECT_EQ(console.run(in, "script", err), 0) << err.str();
    return out.str();
}

TEST(DamagedSave, AnUnreadableBalanceIsMendedLoggedAndToldOnce) {
    SaveFolder folder;
    {
        // The inner scope destroys this store before the game opens the same file.
        engine::Log log;
        auto store = engine::SqliteStore::open(folder.store(), log);
        store->set_string("coi", "+4000");
    }
    {
        app::Game game(folder.options());
        // The second scene load comes before the last query, so a repeated mend would show up in
        // the log count below.
        EXPECT_EQ(run(game,
                      "load 0\nframes 2\nshown toast\nstore coi\nload 3\nframes 2\n"
                      "store coi.unreadable\n"),
                  "shown toast=Your coin balance could not be read and was mended to 4000\n"
                  "store coi=4000\nstore coi.unreadable=+4000\n");
    }
    EXPECT_EQ(count(folder.logged(), "the balance coi held \"+4000\""), 1u) << folder.logged();
    // A second game on the same folder finds the mended 4000, so it has nothing to tell.
    app::Game again(folder.options());
    EXPECT_EQ(run(again, "load 0\nframes 2\nshown toast\n"), "shown toast=<none>\n");
}

TEST(DamagedSave, WhatADamagedStoreStillHoldsIsKeptAndThePlayerTold) {
    SaveFolder folder;
    tests::make_store_with_a_damaged_page(folder.store());
    app::Game game(folder.options());
    EXPECT_EQ(run(game, "load 0\nframes 2\nshown toast\nstore key0\n"),
              "shown toast=Your saved progress was damaged; what could still be read is kept\n"
              "store key0=value0\n");
    EXPECT_TRUE(fs::exists(folder.store() + ".broken-1"));
}

TEST(DamagedSave, AFileThatIsNoStoreIsSetAsideAndThePlayerTold) {
    SaveFolder folder;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the game opens it.
    std::ofstream(folder.store()) << "not a database, whatever it once was";
    app::Game game(folder.options());
    EXPECT_EQ(run(game, "load 0\nframes 2\nshown toast\n"),
              "shown toast=Your saved progress could not be read and was reset\n");
    EXPECT_TRUE(fs::exists(folder.store() + ".broken-1"));
}

}  // namespace
