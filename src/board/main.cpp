// bouncefire-board: the online leaderboard, whose scores are the ones its own replays reach.
//   bouncefire-board --db board.db --port 8080
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "app/game.hpp"
#include "app/play_version.hpp"
#include "board/http_api.hpp"
#include "board/postgres_board_store.hpp"
#include "board/redis_ranks.hpp"
#include "board/sqlite_board_store.hpp"

namespace {

namespace fs = std::filesystem;

const char* kUsage =
    "usage: bouncefire-board [--db FILE | --postgres URI [--redis URI]] [--port N]\n"
    "         [--host ADDRESS]\n"
    "         [--build VERSION=PROGRAM] [--builds DIR] [--key-file FILE]\n"
    "         [--workers N] [--queue N] [--cors ORIGIN] [--rate KIND=PER_MINUTE]\n"
    "         [--token-seconds N]\n"
    "  --db FILE          the SQLite file (board.db)\n"
    "  --postgres URI     keep the board in PostgreSQL instead (a libpq connection string)\n"
    "  --redis URI        share the ranks through Redis (unix:PATH or HOST:PORT), for several\n"
    "                     servers on one PostgreSQL\n"
    "  --port N           0 takes any free port; the chosen one is printed\n"
    "  --build V=PROGRAM  replay runs of play version V with that game program\n"
    "  --builds DIR       DIR/V/bin/bouncefire for each play version V (installed trees)\n"
    "  --key-file FILE    the token key (BOUNCEFIRE_BOARD_KEY wins; made when missing;\n"
    "                     FILE.key beside the database by default)\n"
    "  --cors ORIGIN      let the game's page at ORIGIN call the board\n"
    "  --rate KIND=N      per minute, KIND one of address, signup, ticket, run\n"
    "  --token-seconds N  how long a session token lasts (3600)\n";

struct Arguments {
    std::string db = "board.db";
    std::string key_file;
    board::HttpConfig http;
    board::ServiceConfig service;
    int workers = 2;
    std::size_t queue = 64;
    long token_seconds = 3600;
    std::string postgres;  // a libpq connection string; empty: SQLite in `db`
    std::string redis;     // shared ranks; empty: this server's memory
};

// Accepts `text` only as a whole decimal number within min and max, both included. strtol stops at
// the first character it cannot use, so "80x" leaves `end` at the x and is refused; a number too
// big for long comes back as LONG_MAX, above the limits used here.
long whole(const std::string& option, const std::string& text, long min, long max) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < min || v > max)
        throw std::invalid_argument(option + ": expected a whole number from " +
                                    std::to_string(min) + " to " + std::to_string(max) +
                                    ", got \"" + text + "\"");
    return v;
}

// Registers a build for each subfolder that holds bin/bouncefire, keyed by the subfolder's name:
// DIR/7/bin/bouncefire becomes version "7". Entries without that program are passed over, so a
// folder may add nothing.
void add_builds_folder(Arguments& a, const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw std::invalid_argument("--builds: no folder " + dir.string());
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path program = entry.path() / "bin" / "bouncefire";
        if (fs::exists(program, ec))
            a.service.builds[entry.path().filename().string()] = {program, ""};
    }
}

// Reads the arguments from left to right and throws on a bad one. A repeated --db or --port takes
// the last value, --cors collects its values, and --build and --builds fill one map, where a later
// entry replaces an earlier one of the same version.
Arguments parse(int argc, char** argv) {
    Arguments a;
    bool builds_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        // Takes the option's value and moves `i` past it, so the loop does not read the value as
        // an option. Call it once per option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(o + ": expected a value");
            return argv[++i];
        };
        if (o == "--db")
            a.db = value();
        else if (o == "--port")
            a.http.port = static_cast<int>(whole(o, value(), 0, 65535));
        else if (o == "--host")
            a.http.host = value();
        else if (o == "--key-file")
            a.key_file = value();
        else if (o == "--workers")
            a.workers = static_cast<int>(whole(o, value(), 1, 256));
        else if (o == "--queue")
            a.queue = static_cast<std::size_t>(whole(o, value(), 1, 100000));
        else if (o == "--cors")
            a.http.cors_origins.push_back(value());
        else if (o == "--token-seconds")
            a.token_seconds = whole(o, value(), 1, 86400);
        else if (o == "--builds") {
            add_builds_folder(a, value());
            builds_given = true;
        } else if (o == "--build") {
            const std::string v = value();
            auto eq = v.find('=');
            // The split is at the first '=', so the program path may contain more of them.
            // "2=/opt/game" gives version "2"; "=/opt/game" and "2=" are refused.
            if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
                throw std::invalid_argument("--build: expected VERSION=PROGRAM, got \"" + v + "\"");
            a.service.builds[v.substr(0, eq)] = {fs::absolute(v.substr(eq + 1)).string(), ""};
            builds_given = true;
        } else if (o == "--rate") {
            const std::string v = value();
            auto eq = v.find('=');
            const std::string kind = v.substr(0, eq);
            if (eq == std::string::npos)
                throw std::invalid_argument("--rate: expected KIND=PER_MINUTE");
            double n = static_cast<double>(whole(o, v.substr(eq + 1), 1, 100000000));
            // The burst follows the rate at half of it, with a floor of 1: run=120 gives a burst
            // of 60, while run=1 gives 1 and not 0.5.
            auto set = [&](double& rate, double& burst) { rate = n, burst = std::max(1.0, n / 2); };
            if (kind == "address")
                set(a.http.address_rate, a.http.address_burst);
            else if (kind == "signup")
                set(a.http.signup_rate, a.http.signup_burst);
            else if (kind == "ticket")
                set(a.http.ticket_rate, a.http.ticket_burst);
            else if (kind == "run")
                set(a.http.run_rate, a.http.run_burst);
            else
                throw std::invalid_argument("--rate: KIND is address, signup, ticket or run");
        } else if (o == "--postgres") {
            a.postgres = value();
        } else if (o == "--redis") {
            a.redis = value();
        } else if (o == "--help" || o == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            throw std::invalid_argument("unknown option \"" + o + "\"");
        }
    }
    // builds_given is set even when --builds found no program, so a folder that was named is not
    // silently replaced by the neighbouring game.
    if (!builds_given) {
        // The game built beside this program (its headless program when there is one), at the
        // play version of the data it reads.
        std::error_code ec;
        const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
        for (const char* name : {"bouncefire_headless", "bouncefire"}) {
            const fs::path game = here / name;
            // A failed read_symlink leaves ec set, and then both names are skipped because the
            // folder is unknown.
            if (ec || !fs::exists(game, ec)) continue;
            a.service.builds[app::play_version(app::data_dir(app::Options{}))] = {game.string(),
                                                                                  ""};
            break;
        }
    }
    // Set after the loop, when the final --db is known: board.db gives board.db.key. The name
    // comes from `db` under --postgres too.
    if (a.key_file.empty()) a.key_file = a.db + ".key";
    return a;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when starting or serving throws and 0 after a normal
// stop. Declaration order matters: leaving the block destroys the HTTP side before the service it
// refers to, and the store after both.
int main(int argc, char** argv) {
    Arguments args;
    try {
        args = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n' << kUsage;
        return 2;
    }
    // Signals go to one thread that stops the server, so every other thread runs undisturbed.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Has to come before anything starts a thread: a new thread inherits this mask, and one with
    // the signals unblocked could take SIGTERM with its default action, ending the process at
    // once.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the other side has closed then fails with EPIPE in place of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);
    try {
        bool made = false;
        const std::string key = board::load_or_make_key(args.key_file, made);
        if (made)
            std::cerr << "board: made a new token key in " << args.key_file << " (mode 0600)\n";
        board::Tokens tokens(key, args.token_seconds);
        std::unique_ptr<board::BoardStore> owned;
        if (args.postgres.empty())
            owned = std::make_unique<board::SqliteBoardStore>(args.db);
        else
            owned = std::make_unique<board::PostgresBoardStore>(args.postgres);
        board::BoardStore& store = *owned;
        board::Verifier verifier(args.workers, args.queue);
        if (args.service.builds.empty())
            std::cerr << "board: no game build to replay with; every run will be refused\n";
        for (const auto& [version, build] : args.service.builds)
            std::cerr << "board: replays play version " << version << " with " << build.program
                      << '\n';
        std::unique_ptr<board::RedisRanks> shared_ranks;
        if (!args.redis.empty()) shared_ranks = std::make_unique<board::RedisRanks>(args.redis);
        board::BoardService service(store, tokens, verifier, args.service, shared_ranks.get());
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The ranks are filled before the socket is bound, so no request is answered from
        // half-filled ranks.
        std::size_t scores =
            service.load_ranks(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        board::HttpApi api(service, args.http);
        const int port = api.bind();
        std::cerr << "board: " << scores << " scores ranked from "
                  << (args.postgres.empty() ? args.db : std::string("PostgreSQL")) << '\n';
        // Printed after bind because port 0 is resolved there. std::endl flushes, so a program
        // reading this line through a pipe gets it before listen() blocks.
        std::cout << "listening on " << args.http.host << ":" << port << std::endl;
        // Uses stop_signals and api by reference, so it is joined before they go out of scope. A
        // signal that arrives before sigwait runs stays pending, because it is blocked, and is
        // picked up then.
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stop_signals, &sig);
            api.stop();
        });
        api.listen();
        // If listen() returns without a signal, the stopper is still in sigwait and join would
        // hang. SIGTERM is blocked in that thread, so it wakes sigwait and does not end the
        // process.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
}
