// The board's costs apart from HTTP:
//   board_bench ranks N            rank lookups and neighbours among N players (1,000,000)
//   board_bench submits sqlite FILE|postgres URI N [THREADS]
//                                  accepted runs stored per second (the storage path: the
//                                  ticket's update and both boards' scores, durable), from
//                                  THREADS callers as the server's request threads would be
//   board_bench replay SECONDS...  replay CPU for sessions of that much play, as a share of it
//   board_bench fill FILE N        a board file with N players' scores, for the read benchmark
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/postgres_board_store.hpp"
#include "board/ranks.hpp"
#include "board/replayer.hpp"
#include "board/run_log.hpp"
#include "board/service.hpp"
#include "board/sqlite_board_store.hpp"
#include "board_rig.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Zero-padded lower-case hex in 32 digits, so ids sort as text in the order of their numbers: 255
// becomes 30 zeros and "ff". The buffer's 33rd byte holds the terminating NUL.
std::string player_id(std::uint64_t i) {
    char out[33];
    std::snprintf(out, sizeof out, "%032llx", static_cast<unsigned long long>(i));
    return out;
}

struct Percentiles {
    double p50, p99, max;
};
// Takes a copy, so sorting leaves the caller's samples in their order. The positions are rounded
// down: 200 samples give p50 at index 100 and p99 at index 198. The list must not be empty, since
// the last element is read.
Percentiles percentiles(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

// Fills the index, then times 200,000 lookups; one round in four also times a neighbour query and
// a raise, 50,000 of each. The fixed seed gives the same scores and picks on every run. n must be
// above 0, as players are picked by remainder.
int ranks(std::size_t n) {
    std::mt19937_64 rng(3);
    board::RankIndex index;
    auto t0 = Clock::now();
    for (std::size_t i = 0; i < n; ++i)
        index.put(player_id(i), static_cast<std::int64_t>(rng() % 5'000'000),
                  static_cast<std::int64_t>(i));
    double fill = std::chrono::duration<double>(Clock::now() - t0).count();
    std::vector<double> find_us, around_us, put_us;
    for (int i = 0; i < 200'000; ++i) {
        // The id is formatted before the clock starts, so the sample covers the lookup alone. The
        // fill time above does include formatting and random numbers.
        const std::string p = player_id(rng() % n);
        auto a = Clock::now();
        auto r = index.find(p);
        auto b = Clock::now();
        if (!r) return 1;
        find_us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        if (i % 4 == 0) {
            a = Clock::now();
            auto near = index.around(p, 5);
            b = Clock::now();
            around_us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
            a = Clock::now();
            // The new score lies 1 to 1,000 above the one just found, so this measures a rising
            // player. The index keeps the change, and later rounds run against it.
            index.put(p, r->key.score + 1 + static_cast<std::int64_t>(rng() % 1000), 0);
            b = Clock::now();
            put_us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        }
    }
    auto f = percentiles(find_us), ar = percentiles(around_us), pu = percentiles(put_us);
    std::printf(
        "ranks players=%zu fill=%.2fs rank_p50=%.2fus rank_p99=%.2fus rank_max=%.1fus "
        "around5_p99=%.2fus raise_p99=%.2fus\n",
        n, fill, f.p50, f.p99, f.max, ar.p99, pu.p99);
    return 0;
}

// Players and tickets are stored before the clock starts, so the rate covers record_run and the
// small work around it. n must be at least 1 for the percentiles.
int submits(board::BoardStore& store, int n, int threads) {
    const std::int64_t week = 1'800'000'000;
    std::vector<board::Ticket> tickets(static_cast<std::size_t>(n));
    // Fresh ids on every run, so a database kept between runs takes them too.
    const std::uint64_t base =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 0; i < n; ++i) {
        // Players take the even offsets from base and tickets the odd ones, so ids don't clash
        // within a run: run 3 has player base+6 and ticket base+7.
        board::Player p{player_id(base + 2 * static_cast<std::uint64_t>(i)), "h", 0, {}, ""};
        store.add_player(p);
        board::Ticket& t = tickets[static_cast<std::size_t>(i)];
        t.id = player_id(base + 2 * static_cast<std::uint64_t>(i) + 1);
        t.player = p.id;
        t.build = "v";
        t.start = board::Progress{};
        store.add_ticket(t);
    }
    // Sized up front so that callers write to separate elements without a lock; growing it from
    // several threads would be a data race.
    std::vector<double> us(static_cast<std::size_t>(n));
    std::atomic<int> next{0};
    auto t0 = Clock::now();
    auto work = [&] {
        // The atomic increment hands each index to one caller. A caller stops at its first index
        // of n or more, so fast callers take more runs than slow ones.
        for (int i; (i = next++) < n;) {
            board::Ticket t = tickets[static_cast<std::size_t>(i)];
            t.status = "active";
            t.date = "2026-12-25";
            t.log_bytes = 4000;
            t.log_hash = std::string(64, 'a');
            std::vector<board::ScoreRow> rows{{"alltime", 0, t.player, i, i},
                                              {"weekly", week, t.player, i, i}};
            auto a = Clock::now();
            store.record_run(t, rows, nullptr);
            us[static_cast<std::size_t>(i)] =
                std::chrono::duration<double, std::micro>(Clock::now() - a).count();
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);
    for (auto& t : pool)
        t.join();
    // Wall time across all callers, including starting and joining them. per_second comes from
    // this and not from the latencies, which overlap when there are several threads.
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    auto p = percentiles(us);
    std::printf("submits store=%s runs=%d threads=%d per_second=%.0f p50=%.0fus p99=%.0fus\n",
                store.kind().c_str(), n, threads, n / s, p.p50, p.p99);
    return 0;
}

// For each length, builds one input log and replays it under seeds 1 to 5, then reports the median
// CPU time, cpu[2] after sorting. Play time is taken from the filtered log's frame count at 60
// frames a second: 0.5 s of CPU for 1,800 frames is 1 s per play minute, or 1.67% of play.
int replays(const std::vector<double>& seconds) {
    const board::Build build{(board_rig::build_dir() / "bouncefire").string(), ""};
    for (double play : seconds) {
        // Sweeps under the balls until the time is up: the tank fires all along.
        const int moves = static_cast<int>(play * 60 / 2);
        std::string log = "frames 3\nclick dailyok\nframes 10\nclick play\nframes 30\npress 0 -3\n";
        for (int i = 0; i < moves; ++i) {
            char line[64];
            // One move lasts two frames, so 30 s of play needs 900 of them. The sine keeps x
            // within 0.6 of the centre and swings back and forth about every 19 moves.
            std::snprintf(line, sizeof line, "move %.3f -3\nframes 2\n", 0.6 * std::sin(i / 3.0));
            log += line;
        }
        board::InputLog input = board::filter_input(log, board::RunLimits{});
        std::vector<double> cpu;
        for (unsigned seed = 1; seed <= 5; ++seed) {
            auto r = board::replay(build, seed, {}, board::replay_script("2026-12-25", input), {});
            cpu.push_back(r.cpu_seconds);
        }
        std::sort(cpu.begin(), cpu.end());
        const double minutes = static_cast<double>(input.frames) / 3600.0;
        std::printf(
            "replay play=%.0fs frames=%ld cpu_median=%.3fs cpu_per_play_minute=%.3fs "
            "share_of_play=%.2f%%\n",
            play, input.frames, cpu[2], cpu[2] / minutes, 100.0 * cpu[2] / (minutes * 60));
    }
    return 0;
}

// Writes score rows straight to the store under one shared ticket, without adding players. The
// file is not removed first. The week is the current one, unlike the fixed week in submits, so the
// weekly rows belong to the present board.
int fill(const std::string& file, std::size_t n) {
    board::SqliteBoardStore store(file);
    std::mt19937_64 rng(5);
    const std::int64_t week = board::week_end_of_now();
    board::Ticket t;
    t.id = player_id(0);
    t.player = player_id(0);
    t.build = "v";
    t.start = board::Progress{};
    store.add_ticket(t);
    std::vector<board::ScoreRow> rows;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t s = static_cast<std::int64_t>(rng() % 100000);
        rows.push_back({"alltime", 0, player_id(i), s, static_cast<std::int64_t>(i)});
        rows.push_back({"weekly", week, player_id(i), s, static_cast<std::int64_t>(i)});
        // A batch holds 10,000 players, two rows each; the second condition flushes the remainder.
        // With 25,000 players the batches are 20,000, 20,000 and 10,000 rows.
        if (rows.size() >= 20000 || i + 1 == n) {
            store.record_run(t, rows, nullptr);
            rows.clear();
        }
    }
    std::printf("fill players=%zu file=%s\n", n, file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        if (a.size() == 2 && a[0] == "ranks") return ranks(std::stoul(a[1]));
        // Read for any call with five arguments, so a replay of four lengths passes here too and
        // ignores the value.
        const int threads = a.size() == 5 ? std::stoi(a[4]) : 1;
        if (a.size() >= 4 && a[0] == "submits" && a[1] == "sqlite") {
            // Starts from an empty database, so earlier runs don't affect the timing. A file that
            // doesn't exist is no error here.
            std::filesystem::remove(a[2]);
            board::SqliteBoardStore store(a[2]);
            return submits(store, std::stoi(a[3]), threads);
        }
        if (a.size() >= 4 && a[0] == "submits" && a[1] == "postgres") {
            board::PostgresBoardStore store(a[2], threads);
            return submits(store, std::stoi(a[3]), threads);
        }
        if (a.size() >= 2 && a[0] == "replay") {
            std::vector<double> s;
            for (std::size_t i = 1; i < a.size(); ++i)
                s.push_back(std::stod(a[i]));
            return replays(s);
        }
        if (a.size() == 3 && a[0] == "fill") return fill(a[1], std::stoul(a[2]));
    } catch (const std::exception& e) {
        // Bad numbers land here as well, since std::stoul, std::stoi and std::stod throw on text
        // they can't read. Exit code 1 means a failure while running, 2 a command line that
        // matched nothing.
        std::cerr << "error: " << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: board_bench ranks N | submits sqlite FILE N | submits postgres URI N |"
                 " replay SECONDS... | fill FILE N\n";
    return 2;
}
