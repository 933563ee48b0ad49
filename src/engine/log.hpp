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
    const Sink& sink() const { return sink_; }

private:
    Sink sink_;
};

// Keeps every line in memory while it lives, for tests that check what was logged; then the
// log writes where it wrote before.
class LogCapture {
public:
    explicit LogCapture(Log& log) : log_(log), before_(log.sink()) {
        log.set_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { log_.set_sink(std::move(before_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    Log& log_;
    Log::Sink before_;
};

}  // namespace engine
