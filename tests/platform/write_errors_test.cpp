// What the program writes besides its answers, the picture and the log, either arrives whole
// or the run ends with an error naming the file: a full disk once passed as success.
#include <gtest/gtest.h>

#include <fstream>

#include "run_binary.hpp"

namespace {

TEST(WriteErrors, AFullDiskEndsTheRunWithAnErrorNamingTheFile) {
    const std::string script = testing::TempDir() + "bf-write-errors.txt";
    std::ofstream(script) << "load 0\nframes 1\n";
    const std::string png = testing::TempDir() + "bf-write-errors.png";
    struct Case {
        std::string arguments;
        const char* message;
    };
    for (const Case& c :
         {Case{"--headless --log /dev/full --script " + script,
               "error: /dev/full: cannot write the log file (No space left on device)"},
          Case{"--headless --log /dev/full --monkey 20",
               "error: /dev/full: cannot write the log file (No space left on device)"},
          Case{"--screenshot /dev/full --log /dev/null --script " + script,
               "error: /dev/full: cannot write the picture (No space left on device)"},
          Case{"--screenshot " + png + " --log /dev/full --script " + script,
               "error: /dev/full: cannot write the log file (No space left on device)"}}) {
        tests::ProgramRun r = tests::run_binary(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
    }
    tests::ProgramRun sound =
        tests::run_binary("--screenshot " + png + " --log /dev/null --script " + script);
    EXPECT_EQ(sound.status, 0) << sound.output;
}

}  // namespace
