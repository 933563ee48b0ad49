// The bouncefire executable: a window by default, the headless console with --headless.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/check.hpp"
#include "app/console.hpp"
#include "app/game.hpp"
#include "app/monkey.hpp"
#include "app/options.hpp"
#include "app/recording.hpp"
#include "engine/load_context.hpp"

#if BF_HAVE_WINDOW
#include "app/window/window_main.hpp"
#endif

namespace {

// A recording replays on a store of its own made from its head (app/recording.hpp); with
// --record the lines that run are written after the head of where this run starts.
int run_headless(app::Options options) {
    if (options.monkey) {
        app::Game game(options);
        app::MonkeyReport r = app::Monkey(game, options.seed).run(*options.monkey, std::cerr);
        std::cout << r.line() << std::endl;
        return r.violations == 0 ? 0 : 1;
    }
    const std::string name = options.script.value_or("-");
    const std::unique_ptr<std::istream> script = app::Console::open_script(name, std::cerr);
    if (!script) return 2;
    // The comment lines at the top, where a recording keeps its head, are read before the game
    // is made; the rest runs as it comes (standard input may still be being written).
    std::string head, line;
    int head_lines = 0;
    while (script->peek() == '#' && std::getline(*script, line)) {
        head += line + '\n';
        ++head_lines;
    }
    const std::optional<app::RecordingStart> start = app::read_start(head);
    if (start && options.store)
        throw app::RecordingError(
            "a recording replays on a store of its own, made from its "
            "head: leave out --store");
    app::Game game(options);
    if (start) {
        app::apply_start(*start, game);
        options.seed = start->seed;
    }
    std::ofstream record;
    app::Console console(game, std::cout);
    if (options.record) {
        record.open(*options.record, std::ios::trunc);
        if (!record) throw std::runtime_error(*options.record + ": cannot write the recording");
        app::write_start(record, app::recording_start(game, options.seed));
        console.line_hook = [&record](const std::string& line) {
            if (app::recorded_line(line)) record << line << '\n';
        };
    }
    const int status = console.run(*script, name, std::cerr, head_lines + 1);
    if (record && !(record << std::flush)) {
        std::cerr << "error: " << *options.record << ": cannot write the recording\n";
        return 2;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parse_options({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n' << app::usage();
        return 2;
    }
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    try {
        if (options.check) return app::check_data(options, std::cout, std::cerr);
        if (options.headless) return run_headless(options);
#if BF_HAVE_WINDOW
        return app::run_window(options);
#else
        std::cerr << "error: this build has no window; run with --headless\n";
        return 2;
#endif
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
}
