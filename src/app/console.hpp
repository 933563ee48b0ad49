#pragma once
// The headless console: one command per line, queries answered as QUERY=VALUE on the output,
// a bad line reported as "error: FILE:LINE: message" (and the run ends with status 2).

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/game.hpp"

namespace app {

class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Console {
public:
    Console(Game& game, std::ostream& out);

    // Runs a whole script; returns the exit status (0, or 2 after an error line on `err`).
    int run(std::istream& in, const std::string& name, std::ostream& err);
    // Runs one line; throws ConsoleError (or engine::DataError) for a bad one.
    void execute(const std::string& line);

    // Extra commands from other parts of the program (services switches, screenshots).
    using Handler = std::function<void(const std::vector<std::string>& words)>;
    void add_command(const std::string& name, Handler handler) {
        extra_[name] = std::move(handler);
    }
    // Runs N frames; the window's console renders between them.
    std::function<void()> frame_hook;

    void print(const std::string& query, const std::string& value);

private:
    void frames(long n);
    void query_get(const std::string& line, const std::string& path);
    void call(const std::vector<std::string>& w);
    void spawn(const std::vector<std::string>& w);
    void click(const std::string& name);
    void services(const std::vector<std::string>& w);

    Game& game_;
    std::ostream& out_;
    std::map<std::string, Handler> extra_;
};

}  // namespace app
