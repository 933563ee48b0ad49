#pragma once
// Which console lines are a player's input: the pointer, frames, clicks on named buttons, the
// window's Back and sound keys and the pause it sends on losing focus. A run sent to the
// online leaderboard holds only these; the board replays it from a start it fixes itself.

#include <string_view>
#include <vector>

namespace app {

// The words of one line, split at blanks and tabs.
std::vector<std::string_view> line_words(std::string_view line);

// How many frames the line runs (0 for pointer and key lines), or -1 when it is not player
// input or is malformed; `max_frames` bounds a frames count.
long input_frames(const std::vector<std::string_view>& words, long max_frames);

}  // namespace app
