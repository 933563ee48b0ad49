/*
 * Takes a program from its command line to its exit status. run_program parses the options,
 * answers help first, then the data check, then a headless run, and hands what remains to the
 * front end's function. A headless run plays either the monkey or a script; a script that is a
 * recording first sets the game to its starting state. Standard exceptions from parsing or from
 * the run end as an error message and status 2.
 */
#include "app/program.hpp"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/check.hpp"
#include "app/console.hpp"
#include "app/game.hpp"
#include "app/monkey.hpp"
#include "app/recording.hpp"

namespace app {

namespace {

// A recording replays on a store of its own made from its head (app/recording.hpp); with
// --record the lines that run are written after the head of where this run starts.
int run_script(Options options) {
    const std::string name = options.script.value_or("-");
    const std::unique_ptr<std::istream> script = Console::open_script(name, std::cerr);
    if (!script) return 2;
    const ScriptHead head = read_head(*script);
    const std::optional<RecordingStart>& start = head.start;
    if (start && options.store)
        throw RecordingError(
            "a recording replays on a store of its own, made from its head: "
            "leave out --store");
    Game game(options);
    if (start) {
        apply_start(*start, game);
        // The replay's seed replaces the command line's, so that a new recording made of a replay
        // names the seed actually in use.
        options.seed = start->seed;
    }
    std::ofstream record;
    Console console(game, std::cout);
    if (options.record) {
        record.open(*options.record, std::ios::trunc);
        if (!record) throw std::runtime_error(*options.record + ": cannot write the recording");
        // Must follow apply_start and precede the first line run, since it notes the date and
        // store as they are now.
        write_start(record, recording_start(game, options.seed));
        console.line_hook = [&record](const std::string& l) {
            if (recorded_line(l)) record << l << '\n';
        };
    }
    if (game.board()) game.board()->attach(console);
    // The head's lines are already off the stream: after a head of 5 lines the console counts from
    // 6.
    int status = console.run(*script, name, std::cerr, head.lines + 1);
    // What the session leaves to send goes now, while the board answers.
    if (game.board()) game.board()->finish(15);
    if (record && !(record << std::flush)) {
        std::cerr << "error: " << *options.record << ": cannot write the recording\n";
        status = 2;
    }
    game.check_log();
    return status;
}

int run_headless(const Options& options) {
    if (!options.monkey) return run_script(options);
    Game game(options);
    MonkeyReport r = Monkey(game, options.seed).run(*options.monkey, std::cerr);
    std::cout << r.line() << std::endl;
    game.check_log();
    return r.violations == 0 ? 0 : 1;
}

}  // namespace

int run_program(int argc, char** argv, const std::function<int(const Options&)>& front_end_run) {
    Options options;
    try {
        // A mistake here also prints the usage; errors from the run itself do not.
        options = parse_options({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n' << usage();
        return 2;
    }
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    try {
        if (options.check) return check_data(options, std::cout, std::cerr);
        if (options.headless) return run_headless(options);
        return front_end_run(options);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace app
