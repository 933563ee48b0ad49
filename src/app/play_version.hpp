#pragma once
// The play version: what a recording needs of a build to replay to the same score. It changes
// whenever play does (the seeded golden level changes with it), so the leaderboard keeps one
// build per play version and replays each run with the one it was played on.

namespace app {

inline const char* play_version() {
    return BF_PLAY_VERSION;
}

}  // namespace app
