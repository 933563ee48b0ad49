#pragma once
// What a submitted run may hold, and the script the board replays it with. A client sends only
// the player's input as console lines; everything that sets the game's state (the store, the
// date, scenes, spawned objects, operations) is the board's to fix, so any other line refuses
// the run. The board writes the script's head itself from the ticket and the progress it
// trusts, and asks the replay for the score at its end.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace board {

// A request the board refuses, with the HTTP status, a code for programs and a plain message.
class BoardError : public std::runtime_error {
public:
    BoardError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

struct RunLimits {
    std::size_t max_body = 512 * 1024;      // a request, as sent (gzip or not)
    std::size_t max_log = 8 * 1024 * 1024;  // the log once inflated
    long max_frames = 2 * 60 * 60 * 60;     // two hours of play
    std::size_t max_lines = 1'000'000;
};

struct InputLog {
    std::string lines;  // the accepted lines, one per line, as sent
    long frames = 0;    // how many frames they run
    std::size_t count = 0;
};

// Checks every line of a run's log (throws BoardError 422 naming the first bad line).
InputLog filter_input(std::string_view log, const RunLimits& limits);

// Inflates a gzip stream, refusing (BoardError 413) past `max` bytes of output.
std::string inflate_gzip(std::string_view data, std::size_t max);

// The whole script: the board's head (date, first scene), the input, then the score queries.
struct ReplayScript {
    std::string text;
    int score_line = 0;  // the line that asks for the game-over score
};
ReplayScript replay_script(const std::string& date, const InputLog& input);

}  // namespace board
