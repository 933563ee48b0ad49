// The desktop's browser hand-over: with no launcher program a link is reported as not
// opened, not lost as a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/sdl/sdl_desktop.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Desktop, ALinkWithNoLauncherOnThePathIsNotOpened) {
    const fs::path dir = fs::temp_directory_path() / ("bf_desktop_" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "empty");
    const fs::path launcher = dir / "bin" / "xdg-open";
    std::ofstream(launcher) << "#!/bin/sh\n";
    const fs::path plain = dir / "empty" / "xdg-open-not";
    std::ofstream(plain) << "";
    fs::permissions(launcher, fs::perms::owner_all);

    struct Case {
        std::string path;
        bool found;
    };
    const std::string bin = (dir / "bin").string(), empty = (dir / "empty").string();
    for (const Case& c : {Case{bin, true}, Case{empty + ":" + bin, true}, Case{empty, false},
                          Case{"", false}, Case{"::" + empty + ":", false}}) {
        EXPECT_EQ(platform::program_on_path(c.path.c_str(), "xdg-open"), c.found) << c.path;
    }
    EXPECT_FALSE(platform::program_on_path(nullptr, "xdg-open"));
    // A folder or a file that cannot run is no launcher.
    fs::create_directories(dir / "dirs" / "xdg-open");
    EXPECT_FALSE(platform::program_on_path((dir / "dirs").string().c_str(), "xdg-open"));
    fs::rename(plain, dir / "empty" / "xdg-open");
    EXPECT_FALSE(platform::program_on_path(empty.c_str(), "xdg-open"));
    fs::remove_all(dir);
}

}  // namespace
