#pragma once
// The play version: one value that changes whenever play changes, so that a recording names
// the game it was played on and a replay on another build can tell whether it can reproduce
// it. It is derived from two things and nothing else:
//   - every file under the data folder's scenes/ (its path there and its bytes, in path order),
//     which hold the levels, templates and tuning;
//   - kPlayRevision, which goes up by one with every change of the code that alters play: the
//     same change that regenerates tests/app/golden_level.txt.

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

inline constexpr int kPlayRevision = 2;

// Sixteen hex digits. Throws std::runtime_error when the scenes cannot be read.
std::string play_version(const std::filesystem::path& data_dir);

}  // namespace app
