#include "app/program.hpp"

#include <iostream>

#include "app/check.hpp"
#include "app/console.hpp"
#include "app/game.hpp"
#include "app/monkey.hpp"

namespace app {

namespace {

int run_headless(const Options& options) {
    Game game(options);
    int status = 0;
    if (options.monkey) {
        MonkeyReport r = Monkey(game, options.seed).run(*options.monkey, std::cerr);
        std::cout << r.line() << std::endl;
        status = r.violations == 0 ? 0 : 1;
    } else {
        Console console(game, std::cout);
        status = console.run_script(options.script.value_or("-"), std::cerr);
    }
    game.check_log();
    return status;
}

}  // namespace

int run_program(int argc, char** argv, const std::function<int(const Options&)>& front_end_run) {
    Options options;
    try {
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
