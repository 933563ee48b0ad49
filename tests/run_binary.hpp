#pragma once
// Runs the game's own program with a command line, as a player's shell would, and keeps what
// it printed on either stream and its exit status.
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace tests {

struct ProgramRun {
    int status = -1;     // the exit status, -1 when the program did not exit
    std::string output;  // standard output and error, interleaved
};

inline ProgramRun run_binary(const std::string& arguments) {
    std::string command = std::string(BF_BINARY) + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        run.output += buf;
    int status = pclose(p);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace tests
