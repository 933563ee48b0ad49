#pragma once
// What the board's tests share: a scripted session of play that reaches the game-over screen,
// and the score the game itself gives it from a ticket's start.

#include <cstdint>
#include <optional>
#include <string>

namespace board_test {

// The menu, a level swept left and right until the tank is hit, then "No thanks".
std::string sweep_log(int moves = 240);

// The menu, a level where the tank is led to x and left there for `frames`, then "No thanks".
std::string parked_log(float x, int frames);

// The game-over score the headless game reaches with this seed, date and log from a fresh
// store, as an honest client would have seen it; nothing when it did not end there.
std::optional<std::int64_t> played_score(std::uint32_t seed, const std::string& date,
                                         const std::string& log);

}  // namespace board_test
