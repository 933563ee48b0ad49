#pragma once
// The desktop game: a window, or with --screenshot one picture drawn without a display.

#include <filesystem>

#include "app/options.hpp"

namespace desktop {

// The per-user folder of the game: progress, log and window settings.
std::filesystem::path user_dir();

// Returns the exit status; throws std::runtime_error with one plain message when the window
// or the game cannot start.
int run_window(const app::Options& options);

}  // namespace desktop
