// bouncefire --check: the game's own data passes, and each fault of a broken folder gets one
// line naming the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/check.hpp"

namespace {

namespace fs = std::filesystem;

// Output and error text are kept apart, so a test can demand that faults land in err and nothing
// in out.
struct Run {
    int code;
    std::string out, err;
};

Run check(const fs::path& data) {
    app::Options options;
    options.data = data.string();
    std::ostringstream out, err;
    int code = app::check_data(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(Check, TheGamesDataHasNoFault) {
    // The empty err is demanded besides code 0, so a fault line printed with a passing code fails
    // too.
    auto run = check(BF_DATA_DIR);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// A build list the game cannot start from once passed.
TEST(Check, ABuildListWithoutAFirstSceneFails) {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("bf-check-empty-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes" / "templates");
    struct Case {
        const char* build;
        const char* fault;
    };
    // An empty list is faulted at /scenes, with or without layers beside it; a missing list is
    // faulted at the top, where the pointer is a bare slash.
    for (Case c : {Case{R"({"scenes": []})",
                        "error: scenes/build.json: /scenes: expected at least one scene file "
                        "name, got []\n"},
                   Case{R"({"scenes": [], "layers": ["ball"]})",
                        "error: scenes/build.json: /scenes: expected at least one scene file "
                        "name, got []\n"},
                   Case{R"({"layers": []})",
                        "error: scenes/build.json: /: expected {\"scenes\": [file names]}\n"}}) {
        // The unnamed stream closes at the end of the statement, so the text is written before
        // check() reads it. Opening truncates, so each case replaces the one before.
        std::ofstream(dir / "scenes" / "build.json") << c.build;
        auto run = check(dir);
        EXPECT_EQ(run.code, 1) << c.build;
        EXPECT_EQ(run.out, "") << c.build;
        EXPECT_EQ(run.err, c.fault) << c.build;
    }
    fs::remove_all(dir);
}

// What the game only logs or never reads (a style no scene uses yet, an unknown settings
// key) once passed the check, as did a bullet faster than anything the game moves.
TEST(Check, StylesSettingsAndTheGamesOwnFieldsAreCheckedToo) {
    fs::path dir = fs::temp_directory_path() / ("bf-check-more-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes" / "templates");
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["main.json"]})";
    // 1e38 is finite and even fits a float, so only the range from -1000 to 1000 refuses it.
    std::ofstream(dir / "scenes" / "main.json")
        << R"({"objects": [{"name": "b", "components": [{"type": "bullet", "speed": 1e38}]}]})";
    // big is sound and must get no line. spare gives a label a field it lacks, odd names an
    // unknown type, and the expected lines put odd first, against the order written here.
    std::ofstream(dir / "scenes" / "styles.json")
        << R"({"big": {"type": "label", "font_size": 40}, "spare": {"type": "label", "bold": 1},
              "odd": {"type": "rocket"}})";
    // A key given twice ends the reading of this file, so the unknown adfill gets no line in the
    // first run.
    std::ofstream(dir / "scenes" / "settings.json")
        << R"({"banner_unit": "b-1", "adfill": false, "banner_unit": "b-2"})";
    auto run = check(dir);
    // Without the repeated key the reading goes on to adfill.
    std::ofstream(dir / "scenes" / "settings.json") << R"({"banner_unit": "b-1", "adfill": false})";
    auto second = check(dir);
    fs::remove_all(dir);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "error: scenes/main.json: /objects/0/components/0/speed: expected a number from "
              "-1000 to 1000, got 1e+38\n"
              "error: scenes/styles.json: /odd/type: expected a known component type, got "
              "\"rocket\"\n"
              "error: scenes/styles.json: /spare/bold: expected a known field name; \"bold\" is "
              "not one\n"
              "error: scenes/settings.json: /banner_unit: the key \"banner_unit\" is given twice; "
              "using the built-in settings\n");
    // Searched for, not compared whole: the scene and style faults are still in the folder and
    // appear in err as well.
    EXPECT_NE(second.err.find("error: scenes/settings.json: /adfill: unknown key"),
              std::string::npos)
        << second.err;
}

TEST(Check, EachFaultIsOneLineAndTheRunFails) {
    fs::path dir = fs::temp_directory_path() / ("bf-check-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes" / "templates");
    std::ofstream(dir / "scenes" / "build.json")
        << R"({"scenes": ["main.json"], "layers": ["ball", "bullet"]})";
    // One fault for each object. In the mask, bullet is a known layer and passes at index 0, while
    // bal fails at index 1, so its pointer ends in /mask/1. The onclick target names a path that
    // no object here has.
    std::ofstream(dir / "scenes" / "main.json") << R"({"objects": [
        {"name": "list", "components": [{"type": "layout", "direction": "vertcal"}]},
        {"name": "ball", "components": [{"type": "collider", "mask": ["bullet", "bal"]}]},
        {"name": "ok", "components": [{"type": "button",
                                       "onclick": {"target": "menu/play", "op": "play"}}]}]})";
    auto run = check(dir);
    fs::remove_all(dir);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "error: scenes/main.json: /objects/0/components/0/direction: expected one of "
              "\"vertical\" \"horizontal\" \"grid\", got \"vertcal\"\n"
              "error: scenes/main.json: /objects/1/components/0/mask/1: expected a layer named in "
              "scenes/build.json (ball, bullet); \"bal\" is not one\n"
              "error: scenes/main.json: /objects/2/components/0/onclick: no object at path "
              "\"menu/play\"\n");
}

}  // namespace
