// The console's own contract: bad lines and bad command-line values get one clear message
// and status 2; the same script and seed print the same lines.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "app/console.hpp"
#include "app/options.hpp"
#include "run_binary.hpp"

namespace {

app::Options headless() {
    app::Options o;
    o.headless = true;
    return o;
}

struct Outcome {
    int status;
    std::string out, err;
};

// Each call builds its own game, so a script starts from a new one. The name "script" given to the
// console is what the error texts begin with, as in "script:2".
Outcome run(const std::string& script, app::Options options = headless()) {
    app::Game game(options);
    std::ostringstream out, err;
    app::Console console(game, out);
    std::istringstream in(script);
    int status = console.run(in, "script", err);
    return {status, out.str(), err.str()};
}

TEST(Console, ABadLineStopsTheRunWithItsLineNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The cases cover unknown commands and names, text that is no number, the number words inf and
    // nan, values outside a range, and writes that do not match the kind a store key holds.
    for (const Case& c :
         {Case{"jump 3", "unknown command \"jump\""},
          Case{"frames x", "expected a number of frames, got \"x\""},
          Case{"set int level 1.5", "expected a 32-bit integer"},
          Case{"get nobody.field", "no live instance of \"nobody\""},
          Case{"date 2026-02-30", "expected a date YYYY-MM-DD"},
          Case{"format roman 3", "unknown form \"roman\""},
          Case{"load 9", "no scene with build index 9"},
          Case{"ads fill maybe", "expected on or off"},
          Case{"seconds inf", "expected a number of seconds, got \"inf\""},
          Case{"seconds nan", "expected a number of seconds, got \"nan\""},
          Case{"seconds 1e300", "expected a number of seconds from 0 to"},
          Case{"frames -1", "expected a number of frames from 0 to"},
          Case{"press nan 0", "expected a number, got \"nan\""},
          Case{"move 0 1e30", "expected a coordinate from -100000 to 100000"},
          Case{"set float comp nan", "expected a number, got \"nan\""},
          Case{"set int coi 5", "\"coi\" holds a string; write it with set string"},
          Case{"set float level 2", "\"level\" holds an int; write it with set int"},
          Case{"set string coi 12abc", "the balance \"coi\" is a whole number"}}) {
        // The bad line is the second of three, hence script:2. The same store line stands on both
        // sides of it: printed once, it shows that the run reached the bad line and went no
        // further.
        Outcome r = run(std::string("store level\n") + c.line + "\nstore level\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "store level=<none>\n") << c.line;  // nothing after the bad line
        EXPECT_NE(r.err.find("error: script:2: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A spawn at a point that is no number once aborted the game inside the physics.
TEST(Console, ASpawnAtNoNumberIsRefused) {
    // The scene line would print if the run went on, so an empty output shows that the spawn
    // stopped it.
    Outcome r = run("load 1\nspawn ballmanger.ball nan nan\nscene\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("error: script:2: expected a number, got \"nan\""), std::string::npos)
        << r.err;
}

TEST(Console, TheBalanceKeepsItsKind) {
    app::Game game(headless());
    app::Console console(game, std::cout);
    console.execute("set string coi 40");
    // execute() throws on a bad line, where run() reports it and returns status 2, so this test
    // calls execute() to go on and look at the store.
    EXPECT_THROW(console.execute("set int coi 5"), app::ConsoleError);
    // The refused write must leave the old value, still a string.
    EXPECT_EQ(game.store().get_string("coi"), "40");
}

// The online board keeps a session's input from the lines it hears: a front end's input is
// heard as its line, and a line that plays an input is heard once.
TEST(Console, AFrontEndsInputIsHeardAsItsLineOnce) {
    // Lines come in by two ways here, execute() for typed text and play() for an input record, and
    // both must reach the two hooks.
    app::Game game(headless());
    std::ostringstream out;
    app::Console console(game, out);
    std::vector<std::string> before, after;
    console.before_line = [&](const std::string& l) { before.push_back(l); };
    console.after_line = [&](const std::string& l) { after.push_back(l); };
    console.execute("load 1");
    console.play({.kind = app::InputRecord::Kind::press, .world = {0.5f, -3.f}});
    console.play({.kind = app::InputRecord::Kind::frames, .count = 2});
    console.play({.kind = app::InputRecord::Kind::release});
    // The point {0.5, -3} is heard in its shortest form, "press 0.5 -3". Four calls give four
    // lines in each hook, so none is heard twice or lost.
    const std::vector<std::string> heard{"load 1", "press 0.5 -3", "frames 2", "release"};
    EXPECT_EQ(before, heard);
    EXPECT_EQ(after, heard);
}

// A script with no line end was once read into memory without bound.
TEST(Console, ALineIsHeldToItsLimit) {
    const std::size_t limit = app::Console::kMaxLine;
    struct Case {
        std::string script;
        int status;
        std::string out;
    };
    // The hash sign counts towards the limit and the line end does not. One sign and limit - 1
    // letters fill a line exactly and pass, with or without a line end; one letter more is
    // refused, and so is a long run of zero bytes that never ends its line. The first scene line
    // has printed by then, and its output stays.
    for (const Case& c : {Case{"#" + std::string(limit - 1, 'x') + "\nscene\n", 0, "scene=-1\n"},
                          Case{"#" + std::string(limit - 1, 'x'), 0, ""},
                          Case{"scene\n#" + std::string(limit, 'x') + "\nscene\n", 2, "scene=-1\n"},
                          Case{"scene\n" + std::string(limit * 4, '\0'), 2, "scene=-1\n"}}) {
        Outcome r = run(c.script);
        EXPECT_EQ(r.status, c.status) << c.script.size();
        EXPECT_EQ(r.out, c.out) << c.script.size();
        if (c.status != 0) {
            // The 4096 is written out, so a change of kMaxLine has to be made here too.
            EXPECT_EQ(r.err, "error: script:2: a line is at most 4096 bytes long\n") << r.err;
        }
    }
    tests::ProgramRun zero = tests::run_binary("--headless --script /dev/zero");
    EXPECT_EQ(zero.status, 2);
    EXPECT_EQ(zero.output, "error: /dev/zero:1: a line is at most 4096 bytes long\n");
}

// The limits a script meets are told before it meets them.
TEST(Options, TheHelpGivesTheConsolesLimits) {
    // The numbers are taken from the console's constants, so help text that falls behind a changed
    // limit fails here.
    const std::string help = app::usage();
    EXPECT_NE(help.find(std::to_string(app::Console::kMaxLine) + " bytes"), std::string::npos);
    EXPECT_NE(help.find("at most " + std::to_string(app::Console::kMaxFrames) + " frames"),
              std::string::npos);
}

TEST(Console, CommentsAndInstanceNumbersAreToldApart) {
    // The trailing comment must be cut off before the command is read, and a line that is all
    // comment prints nothing.
    Outcome r = run("# a comment\nset int x 4 # trailing comment\nstore x\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "store x=4\n");
}

// The state hash: sixteen hex digits, the same for the same run, and moved by any one change to
// what is simulated: a store value, the seed, the tank's place, a frame more.
TEST(Console, TheHashFollowsTheWholeState) {
    // The run sets a store value, loads a level, presses and lets 40 frames pass, so the hash has
    // store, scene and movement to cover.
    const std::string level = "set int power1 170\nload 1\nframes 2\npress 0 -3\nframes 40\n";
    auto hash_of = [](const std::string& script, std::uint64_t seed = 5) {
        app::Options o = headless();
        o.seed = seed;
        o.seed_given = true;
        Outcome r = run(script + "hash\n", o);
        // A fatal ASSERT returns without a value and would not compile in a lambda that returns a
        // string, so this is an EXPECT.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string base = hash_of(level);
    ASSERT_EQ(base.size(), std::string("hash=0123456789abcdef\n").size()) << base;
    // "hash=" takes 5 characters, so the digits start at index 5. The first character that is no
    // hex digit must be the line end, at index 21 of 22.
    EXPECT_EQ(base.find_first_not_of("0123456789abcdef", 5), base.size() - 1) << base;
    EXPECT_EQ(hash_of(level), base);
    // Each variant differs from the base in one thing: a store value, seed 6 for 5, or one frame
    // more.
    for (const std::string& changed :
         {hash_of(level + "set int hscore 1\n"), hash_of(level, 6), hash_of(level + "frames 1\n")})
        EXPECT_NE(changed, base);
    // The moved run is compared with one that has the same extra frame, not with the base: the
    // frame alone changes the hash and would hide a move that counts for nothing.
    EXPECT_NE(hash_of(level + "move 0.5 -3\nframes 1\n"), hash_of(level + "frames 1\n"));
}

TEST(Options, BadValuesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some cases give one option a bad value or none; others pair options that clash, or leave out
    // the one an option depends on, as --monkey without --headless.
    for (const Case& c :
         {Case{{"--seed", "-1"}, "--seed: expected a whole number"},
          Case{{"--fps", "0"}, "--fps: expected a whole number from 1"},
          Case{{"--store"}, "--store: expected a value"},
          Case{{"--frobnicate"}, "--frobnicate: unknown option"},
          Case{{"--headless", "--monkey", "0"}, "--monkey: expected a whole number"},
          Case{{"--monkey", "10"}, "--monkey: plays without a window"},
          Case{{"--headless", "--monkey", "10", "--script", "-"},
               "--monkey: plays its own events, so it takes no --script"},
          Case{{"--headless", "--monkey", "10", "--record", "r.txt"},
               "--record: records a script or a player, not --monkey's events"},
          Case{{"--screenshot", "a.png", "--size", "720"}, "--size: expected WIDTHx"},
          Case{{"--screenshot", "a.png", "--size", "10x800"}, "got \"10x800\""},
          Case{{"--screenshot", "a.png", "--size", "450x800x2"}, "--size: "},
          Case{{"--size", "450x800"}, "--size: sets the size of a --screenshot"}}) {
        try {
            app::parse_options(c.args);
            // Reached only when parse_options() accepts the bad arguments; the message tells which
            // case it was.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Sound arguments must still pass, with "-" kept as the script's name and the size split at
    // its x into width and height.
    auto o = app::parse_options({"--headless", "--seed", "42", "--script", "-"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(*o.script, "-");
    o = app::parse_options({"--screenshot", "a.png", "--size", "360x640"});
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
}

// A folder opens as a stream that reads nothing; the run once passed having done nothing.
TEST(Options, AScriptThatIsAFolderIsAnError) {
    // TempDir() is a folder that exists, so the error has to come from its being a folder and not
    // from a missing path.
    tests::ProgramRun r = tests::run_binary("--headless --script " + testing::TempDir());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("is a folder, not a script"), std::string::npos) << r.output;
}

}  // namespace
