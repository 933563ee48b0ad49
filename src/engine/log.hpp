#pragma once
// The engine's log: plain lines without levels, for the game's diagnostics and one line per
// platform-service call. Where the lines go is the executable's choice.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    void write(std::string_view line) const {
        if (sink_) sink_(line);
    }
    void set_sink(Sink sink) { sink_ = std::move(sink); }

private:
    Sink sink_;
};

// Keeps every line in memory; for tests that check what was logged.
class LogCapture {
public:
    explicit LogCapture(Log& log) {
        log.set_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    std::vector<std::string> lines;
};

}  // namespace engine
