#pragma once
// The command line every front end's program shares: --help, --check and the headless console
// (a script, or the monkey) run the same everywhere; anything else is the front end's own run.

#include <functional>

#include "app/options.hpp"

namespace app {

// Returns the exit status: 2 for a bad command line or an error the run could not get past
// (one plain line on the error stream).
int run_program(int argc, char** argv, const std::function<int(const Options&)>& front_end_run);

}  // namespace app
