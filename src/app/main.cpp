// The bouncefire executable: a window by default, the headless console with --headless.
#include <iostream>

#include "app/check.hpp"
#include "app/console.hpp"
#include "app/game.hpp"
#include "app/monkey.hpp"
#include "app/options.hpp"
#include "engine/load_context.hpp"

#if BF_HAVE_WINDOW
#include "app/window/window_main.hpp"
#endif

namespace {

// The monkey run returns before a console exists or the board is attached, and its exit status is
// 1 when a violation was found. Otherwise the script's own status is returned, with standard input
// as the script when none is named.
int run_headless(const app::Options& options) {
    app::Game game(options);
    if (options.monkey) {
        app::MonkeyReport r = app::Monkey(game, options.seed).run(*options.monkey, std::cerr);
        std::cout << r.line() << std::endl;
        return r.violations == 0 ? 0 : 1;
    }
    app::Console console(game, std::cout);
    if (game.board()) game.board()->attach(console);
    int status = console.run_script(options.script.value_or("-"), std::cerr);
    // What the session leaves to send goes now, while the board answers.
    if (game.board()) game.board()->finish(15);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        // Options are parsed in their own try block so that a bad one prints the usage text too;
        // errors later in the run print only their message.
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
        // The data check comes first, so it wins when --headless is given as well.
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
