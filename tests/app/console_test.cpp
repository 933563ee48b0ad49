// The console's own contract: bad lines and bad command-line values get one clear message
// and status 2; the same script and seed print the same lines.
#include <gtest/gtest.h>

#include <sstream>

#include "app/console.hpp"
#include "app/options.hpp"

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
    for (const Case& c : {Case{"jump 3", "unknown command \"jump\""},
                          Case{"frames x", "expected a number of frames, got \"x\""},
                          Case{"set int level 1.5", "expected a 32-bit integer"},
                          Case{"get nobody.field", "no live instance of \"nobody\""},
                          Case{"date 2026-02-30", "expected a date YYYY-MM-DD"},
                          Case{"format roman 3", "unknown form \"roman\""},
                          Case{"load 9", "no scene with build index 9"},
                          Case{"ads fill maybe", "expected on or off"}}) {
        Outcome r = run(std::string("store level\n") + c.line + "\nstore level\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "store level=<none>\n") << c.line;  // nothing after the bad line
        EXPECT_NE(r.err.find("error: script:2: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Console, CommentsAndInstanceNumbersAreToldApart) {
    Outcome r = run("# a comment\nset int x 4 # trailing comment\nstore x\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "store x=4\n");
}

TEST(Options, BadValuesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c : {Case{{"--seed", "-1"}, "--seed: expected a whole number"},
                          Case{{"--fps", "0"}, "--fps: expected a whole number from 1"},
                          Case{{"--store"}, "--store: expected a value"},
                          Case{{"--frobnicate"}, "--frobnicate: unknown option"}}) {
        try {
            app::parse_options(c.args);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    auto o = app::parse_options({"--headless", "--seed", "42", "--script", "-"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(*o.script, "-");
}

}  // namespace
