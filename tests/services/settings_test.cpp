/*
 * Checks how Settings::load turns a JSON file into settings and what it logs on the way. The
 * fixture gives each test its own temporary folder and a captured log; a test writes a file there,
 * loads it and compares the result with the built-in values. A file that cannot be read or parsed
 * gives the built-in settings as a whole, while a problem with a single key costs that key alone.
 * Either way exactly one log line is expected.
 */
#include "services/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.hpp"

namespace fs = std::filesystem;
using services::Settings;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests running side by side do not
        // overwrite each other's settings.json.
        dir = fs::temp_directory_path() /
              ("bf-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // can be loaded at once. Binary mode keeps the line ends as given, and a second call replaces
    // the first text.
    fs::path write(const std::string& text) {
        fs::path file = dir / "settings.json";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    fs::path dir;
    // Must stay above the capture, which is constructed from it; members are initialised in the
    // order of their declaration.
    engine::Log log;
    engine::LogCapture captured{log};
};

TEST_F(SettingsFile, TheShippedFileHoldsTheBuiltInValues) {
    Settings s = Settings::load(fs::path(BF_DATA_DIR) / "scenes" / "settings.json", log);
    // The streamed message is evaluated on failure alone, when there is at least one line, so
    // front() is not called on an empty list.
    EXPECT_TRUE(captured.lines.empty()) << captured.lines.front();
    EXPECT_EQ(s, Settings::built_in());
}

TEST_F(SettingsFile, ValuesComeFromTheFile) {
    Settings s = Settings::load(
        write(R"({"banner_unit": "b-1", "ad_fill": false, "games_services_online": false})"), log);
    EXPECT_TRUE(captured.lines.empty());
    EXPECT_EQ(s.banner_unit, "b-1");
    EXPECT_FALSE(s.ad_fill);
    EXPECT_FALSE(s.games_services_online);
    // A key the file does not mention keeps its built-in value and is not reported.
    EXPECT_EQ(s.interstitial_unit, Settings::built_in().interstitial_unit);
}

TEST_F(SettingsFile, AMissingFileGivesOneLineAndTheDefaults) {
    fs::path missing = dir / "nowhere.json";
    EXPECT_EQ(Settings::load(missing, log), Settings::built_in());
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_EQ(captured.lines[0],
              "settings: " + missing.string() + ": cannot be read; using the built-in settings");
}

struct BrokenCase {
    const char* name;
    const char* text;
    const char* message;  // after "settings: FILE: "
    // True where the rest of the file still counts, so banner_unit becomes "b-1"; false where the
    // whole file is dropped.
    bool banner_from_file;
};

TEST_F(SettingsFile, EachProblemGivesOneLineNamingTheSpot) {
    const BrokenCase cases[] = {
        {"bad json", "{\n  \"banner_unit\": \"b-1\",\n}",
         "parse error at line 3, column 1: syntax error while parsing object key - unexpected "
         "'}'; expected string literal; using the built-in settings",
         false},
        {"not an object", "[1, 2]",
         "expected an object at the top, got array; using the built-in settings", false},
        {"unknown key", R"({"banner_unit": "b-1", "adfill": false})",
         "/adfill: unknown key; ignored", true},
        {"odd key", "{\"banner_unit\": \"b-1\", \"a/b\\n\": 1}",
         "\"/a~1b\\x0a\": unknown key; ignored", true},
        {"wrong type", R"({"banner_unit": "b-1", "ad_fill": "yes"})",
         "/ad_fill: expected true or false, got \"yes\"; keeping the default", true},
        {"number for text", R"({"banner_unit": "b-1", "leaderboard_id": 12})",
         "/leaderboard_id: expected a text, got 12; keeping the default", true},
        {"empty text", R"({"banner_unit": "b-1", "product_name": ""})",
         "/product_name: expected a text, got \"\"; keeping the default", true},
        // Once ended the game with an exception nothing caught.
        {"number beyond a double", R"({"banner_unit": "b-1", "ad_fill": 1e400})",
         "number overflow parsing '1e400'; using the built-in settings", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the lines of the previous case have to go before
        // counting this one's.
        captured.lines.clear();
        fs::path file = write(c.text);
        Settings s = Settings::load(file, log);
        ASSERT_EQ(captured.lines.size(), 1u);
        EXPECT_EQ(captured.lines[0], "settings: " + file.string() + ": " + c.message);
        EXPECT_EQ(s.banner_unit, c.banner_from_file ? "b-1" : Settings::built_in().banner_unit);
        Settings rest = s;
        // With the banner set back to its default, comparing the whole object proves that no other
        // field was changed by the faulty file.
        rest.banner_unit = Settings::built_in().banner_unit;
        EXPECT_EQ(rest, Settings::built_in());
    }
}

}  // namespace
