#pragma once
// The desktop game: a window, or with --screenshot one picture drawn without a display.

#include "app/options.hpp"

namespace app {

// Returns the exit status; throws std::runtime_error with one plain message when the window
// or the game cannot start.
int run_window(const Options& options);

}  // namespace app
