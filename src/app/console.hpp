#pragma once
// The headless console: one command per line, queries answered as QUERY=VALUE on the output,
// a bad line reported as "error: FILE:LINE: message" (and the run ends with status 2).

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/input_record.hpp"

namespace app {

class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One script line after its comment is cut off.
struct Line {
    std::vector<std::string> words;  // words[0] names the command
    std::string text;                // as written, for values that may hold blanks

    // The words joined by single blanks: what a query's answer is printed under.
    std::string query() const;
};

class Console {
public:
    using Handler = std::function<void(const Line&)>;
    static constexpr std::size_t any = std::numeric_limits<std::size_t>::max();
    // The longest line a script may hold, in bytes: a file with no line end (/dev/zero) is an
    // error, not a read without bound.
    static constexpr std::size_t kMaxLine = 4096;
    // The most frames one command runs: about 46 hours of play.
    static constexpr long kMaxFrames = 10'000'000;

    // One row of the command table. A line whose count of words after the name falls outside
    // [min_args, max_args] fails with "expected: USAGE" before the handler runs.
    struct Command {
        std::string name;
        std::string usage;
        std::size_t min_args = 0, max_args = 0;
        Handler handler;
    };

    Console(Game& game, std::ostream& out);

    // Runs a whole script; returns the exit status (0, or 2 after an error line on `err`).
    // Lines are numbered from `first_line`, for a script whose first lines ran already.
    int run(std::istream& in, const std::string& name, std::ostream& err, int first_line = 1);
    // Runs the script at `path` ("-": standard input); a file that cannot be read is status 2.
    int run_script(const std::string& path, std::ostream& err);
    // The script at `path` ("-": standard input, read as it comes), or null after a line on
    // `err` saying why it cannot be read.
    static std::unique_ptr<std::istream> open_script(const std::string& path, std::ostream& err);
    // Runs one line; throws ConsoleError (or engine::DataError) for a bad one.
    void execute(const std::string& line);
    // Plays one input, as its line would: the path of the front end's input and a replay's.
    void play(const InputRecord& input);

    // Commands from other parts of the program (screenshots); a name may be taken once.
    void add_command(Command command);
    // Runs after every frame the console steps; a window draws there.
    std::function<void()> frame_hook;
    // Runs after every script line that ran without error; a recording writes it there.
    std::function<void(const std::string&)> line_hook;
    // Around each line that runs, from a script or a window alike: before its handler, and
    // after it when it ran without error. The online board's record of a session listens here.
    std::function<void(const std::string&line)> before_line, after_line;
    // True while a line runs (frames stepped inside one belong to that line).
    bool running_line() const { return running_ > 0; }

    void print(const std::string& query, const std::string& value);

private:
    // What an input does, with no line around it.
    void apply(const InputRecord& input);
    void frames(long n);
    void load(const Line& l);
    void frames_cmd(const Line& l);
    void seconds(const Line& l);
    void press(const Line& l);
    void move(const Line& l);
    void release(const Line& l);
    void click(const Line& l);
    void call(const Line& l);
    void invoke(const std::string& target, const std::string* arg);
    void get(const Line& l);
    void position(const Line& l);
    void store(const Line& l);
    void set(const Line& l);
    void count(const Line& l);
    void scene(const Line& l);
    void timescale(const Line& l);
    void clock(const Line& l);
    void hash(const Line& l);
    void version(const Line& l);
    void active(const Line& l);
    void spawn(const Line& l);
    void format(const Line& l);
    void date(const Line& l);
    void ads(const Line& l);
    void signin(const Line& l);
    void key(const Line& l);
    void names(const Line& l);
    void shown(const Line& l);

    Game& game_;
    std::ostream& out_;
    std::map<std::string, Command, std::less<>> commands_;
    int running_ = 0;
};

}  // namespace app
