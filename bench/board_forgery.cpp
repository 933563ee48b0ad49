// The board against forgers: at least a thousand forged submissions of many kinds, none of
// which may be accepted, and a hundred-odd honest sessions played by the game itself, none of
// which may be refused. Starts its own board on a temporary folder.
//   build/bench/board_forgery [THREADS]
// Prints one line per kind, then: forged=N accepted=A honest=H rejected=R
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "board_rig.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Given to the server as the token lifetime and used here to time renewals. It is short so that
// the expired-token job has to wait just three seconds.
constexpr int kTokenSeconds = 2;

// The date in UTC, such as 2026-12-25. gmtime_r fills the caller's own struct; gmtime would share
// one static buffer among the worker threads that call this.
std::string today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[16];
    std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
    return out;
}

// Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own.
// deflateBound gives room for the worst case, so one deflate call with Z_FINISH completes the
// stream, and the string is then cut to the bytes written.
std::string gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// bits is the number of waiting bits minus 6, so zero or more means a full digit is ready. For "M"
// (77), bits goes to 2 and digit 19, "T", comes out; bits is then -4, the tail step shifts in
// zeros and gives digit 16, "Q", and padding makes "TQ==".
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned v = 0;
    int bits = -6;
    for (unsigned char c : in) {
        v = (v << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(t[(v >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6) out.push_back(t[((v << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4)
        out.push_back('=');
    return out;
}

// Status 0 stands for a request that got no response. A run flagged as a repeat does not count as
// accepted, so sending the same run twice isn't taken for a second success. The is_object test
// must come first, because value() throws on other JSON types.
struct Answer {
    int status = 0;
    json body;
    bool accepted() const {
        return status == 200 && body.is_object() && body.value("status", "") == "accepted" &&
               !body.value("repeat", false);
    }
};

// A thin client that turns each response into an Answer. Each worker thread makes its own, so no
// connection is shared between threads.
class Api {
public:
    explicit Api(const std::string& address) : client_("http://" + address) {
        client_.set_tcp_nodelay(true);
        // A run's answer may have to wait for its replay behind other queued runs, so the timeout
        // is generous.
        client_.set_read_timeout(120, 0);
    }
    Answer post(const std::string& path, const std::string& body, const std::string& token = "",
                httplib::Headers headers = {}) {
        // An empty token sends no Authorization header at all, which sign-up, session renewal and
        // some of the forged requests use.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return answer(client_.Post(path.c_str(), headers, body, "application/json"));
    }
    Answer get(const std::string& path) { return answer(client_.Get(path.c_str())); }

private:
    // Parsing with exceptions off turns a body that isn't JSON into a discarded value, which
    // accepted() treats as a refusal. The status stays readable either way.
    static Answer answer(const httplib::Result& r) {
        if (!r) return {};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    httplib::Client client_;
};

// A signed-up identity, held by the one job that made it, so it needs no lock. token_at is this
// side's clock when the token arrived.
struct Player {
    std::string id, secret, token;
    Clock::time_point token_at;
    std::string old_token;  // issued more than a token's lifetime ago
};

// Shared by all the worker threads. The mutex guards the counters, the kinds and the set of honest
// players; the rest is set in the constructor and then just read. The date is taken once, so local
// play and the claims built by run() agree even if midnight passes.
class Forgery {
public:
    Forgery(const board_rig::Server& server, std::string build)
        : server_(server), build_(std::move(build)), date_(today()) {}

    // Throws when no account is made; the worker loop in main catches it, so the job ends there
    // and its tries are not counted.
    Player sign_up(Api& api) {
        Answer a = api.post("/v1/players", "{}");
        if (a.status != 201)
            throw std::runtime_error("sign-up failed: " + std::to_string(a.status));
        return {a.body["player"], a.body["secret"], a.body["token"], Clock::now(), ""};
    }
    // Renews once the token is older than half its lifetime, one second here, so that a request
    // doesn't set out with a token about to run out. The result refers to the player's own field
    // and changes at the next renewal; copy it to keep an old token.
    const std::string& token(Api& api, Player& p) {
        if (Clock::now() - p.token_at > std::chrono::milliseconds(kTokenSeconds * 500)) {
            Answer a =
                api.post("/v1/sessions", json{{"player", p.id}, {"secret", p.secret}}.dump());
            if (a.status != 200) throw std::runtime_error("renewal failed");
            if (Clock::now() - p.token_at > std::chrono::seconds(kTokenSeconds + 1))
                p.old_token = p.token;
            p.token = a.body["token"];
            p.token_at = Clock::now();
        }
        return p.token;
    }
    json ticket(Api& api, Player& p) {
        Answer a = api.post("/v1/tickets", json{{"build", build_}}.dump(), token(api, p));
        if (a.status != 201) throw std::runtime_error("no ticket: " + a.body.dump());
        return a.body;
    }
    // Leaving the score out makes a request without a claim, as the closing requests do. Of the
    // ticket, just its id is used, so a bare object holding that id will do.
    json run(const json& t, const std::string& log, std::optional<long long> score) {
        json r = {{"ticket", t["ticket"]}, {"date", date_}, {"log", log}};
        if (score) r["score"] = *score;
        return r;
    }
    // Plays the log on this side with the ticket's seed and the fixed date, giving the score an
    // honest client would claim, or nothing if the play reaches no score to claim.
    std::optional<long long> play(const json& t, const std::string& log) {
        return board_rig::played_score(t["seed"].get<unsigned>(), date_, log, server_.dir());
    }

    // An honest session: played by the game at the ticket's seed, sent, then closed.
    bool honest(Api& api, Player& p, int variant, json* ticket_out = nullptr) {
        json t = ticket(api, p);
        // A player claims a score only on the game-over screen: a sweep that wins the level
        // instead is played differently.
        std::string log;
        std::optional<long long> score;
        // Tries up to eight sweeps and keeps the first that yields a score; log is assigned inside
        // the call, so it holds the sweep that matched. Variant 5 tries 5, 1005 and so on to 7005,
        // which stays clear of the variants other jobs start from.
        for (int k = 0; k < 8 && !score; ++k)
            score = play(t, log = board_rig::sweep_log(variant + 1000 * k));
        // Without a score to claim, the closing request itself is the honest run, and it must be
        // accepted like any other.
        if (!score) {
            json final = run(t, log, std::nullopt);
            final["final"] = true;
            return counted_honest(p, api.post("/v1/runs", final.dump(), token(api, p)));
        }
        Answer a = api.post("/v1/runs", run(t, log, *score).dump(), token(api, p));
        const bool ok = counted_honest(p, a);
        // The caller gets the exact body that was sent, and the session is left open so that it
        // can be used again.
        if (ticket_out) {
            *ticket_out = run(t, log, *score);
            return ok;
        }
        json final = run(t, log, std::nullopt);
        final["final"] = true;
        api.post("/v1/runs", final.dump(), token(api, p));
        return ok;
    }

    // Records who was accepted as well as how many, because report() compares the board's rows
    // with that set. The refusal is printed before the lock is taken.
    bool counted_honest(const Player& p, const Answer& a) {
        const bool ok = a.accepted();
        if (!ok) std::cerr << "honest run refused: " << a.status << " " << a.body.dump() << '\n';
        std::lock_guard lock(mutex_);
        ++honest_;
        if (!ok) ++rejected_;
        if (ok) honest_players_.insert(p.id);
        return ok;
    }

    // Counts one try under its kind; the first use of a kind creates its pair at zero. For
    // "injection" any 2xx answer counts as accepted, since those requests include GETs, whose
    // answers carry no run status.
    void forged(const std::string& kind, const Answer& a) {
        std::lock_guard lock(mutex_);
        auto& [tried, accepted] = kinds_[kind];
        ++tried;
        // A GET that names something odd must not answer as if it were fine either.
        if (a.accepted() || (a.status >= 200 && a.status < 300 && kind == "injection"))
            ++accepted, std::cerr << kind << " accepted: " << a.body.dump().substr(0, 200) << '\n';
    }

    // Call after the workers have been joined, as it reads the counters without the lock. The
    // result is 0 when no forgery was accepted, no honest run refused, no stranger seen in the
    // first 100 all-time rows, and at least 1,000 forgeries were tried. A complete run makes
    // 1,080, so jobs that break off early can fail the check too.
    int report(Api& api) {
        int forged = 0, accepted = 0;
        for (auto& [kind, c] : kinds_) {
            std::cout << "  " << kind << ": forged=" << c.first << " accepted=" << c.second << '\n';
            forged += c.first;
            accepted += c.second;
        }
        // Nothing on the board but honest players.
        int strangers = 0;
        Answer top = api.get("/v1/boards/alltime/top?limit=100");
        for (const auto& e : top.body["entries"])
            if (!honest_players_.count(e["player"])) ++strangers;
        std::cout << "board rows from forgers=" << strangers << " of " << top.body["entries"].size()
                  << '\n';
        std::cout << "forged=" << forged << " accepted=" << accepted << " honest=" << honest_
                  << " rejected=" << rejected_ << std::endl;
        return accepted == 0 && rejected_ == 0 && strangers == 0 && forged >= 1000 ? 0 : 1;
    }

    const std::string& date() const { return date_; }
    const std::string& build() const { return build_; }

private:
    const board_rig::Server& server_;
    std::string build_, date_;
    std::mutex mutex_;
    // Kind to tries and acceptances, in that order; being a map, it prints the kinds sorted by
    // name.
    std::map<std::string, std::pair<int, int>> kinds_;
    int honest_ = 0, rejected_ = 0;
    std::set<std::string> honest_players_;
};

// Walks from newline to newline: at_line 1 puts the new line after the first line, 2 after the
// second. When the log has fewer lines, it is appended at the end.
std::string insert_line(const std::string& log, const std::string& line, std::size_t at_line) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < at_line && pos != std::string::npos; ++i)
        pos = log.find('\n', pos + 1);
    if (pos == std::string::npos) return log + line + "\n";
    return log.substr(0, pos + 1) + line + "\n" + log.substr(pos + 1);
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that isn't a number, and the max turns that into one thread.
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    // The rate limits are raised far beyond what the jobs send. All requests come from one
    // address, and a limit hit would refuse honest runs and hide the real reason a forgery was
    // refused.
    board_rig::Server server({"--workers", "4", "--queue", "256", "--token-seconds",
                              std::to_string(kTokenSeconds), "--rate", "signup=10000000", "--rate",
                              "ticket=10000000", "--rate", "run=10000000", "--rate",
                              "address=100000000"});
    // The play version the board replays: the one the game beside it was built with.
    // The play version the board replays: the one of the game beside it.
    std::string build;
    {
        // Asks the running server which builds it takes and uses the first. The check also stops
        // the program before any job starts if the server isn't healthy.
        Api api(server.address());
        Answer h = api.get("/v1/health");
        if (h.status != 200 || h.body["builds"].empty()) return 1;
        build = h.body["builds"][0];
    }
    Forgery f(server, build);
    // Jobs are queued first and run later by the pool, each with its worker's client and random
    // source. What they capture by reference must live until the join, which holds for f and the
    // lists below.
    std::vector<std::function<void(Api&, std::mt19937&)>> jobs;
    const std::string date = f.date();

    // Honest sessions, each a new player.
    for (int i = 0; i < 110; ++i)
        jobs.push_back([&f, i](Api& api, std::mt19937&) {
            Player p = f.sign_up(api);
            f.honest(api, p, i);
        });

    // Runs whose log or claim was edited; each refusal spends the ticket, so each takes a new.
    auto on_ticket = [&](const std::string& kind, int n,
                         std::function<json(Forgery&, const json&, std::mt19937&)> make) {
        // Queues n independent tries of one kind. make is copied into each job because on_ticket's
        // own parameters are gone by the time the job runs.
        for (int i = 0; i < n; ++i)
            jobs.push_back([&f, kind, make, i](Api& api, std::mt19937& rng) {
                Player p = f.sign_up(api);
                json t = f.ticket(api, p);
                (void)i;
                f.forged(kind, api.post("/v1/runs", make(f, t, rng).dump(), f.token(api, p)));
            });
    };
    // Plays the log for its true score and claims 1 to 3 more: a run worth 12 is sent as 13, 14 or
    // 15. This tests that even the smallest excess is noticed.
    on_ticket("edited_score", 40, [](Forgery& f, const json& t, std::mt19937& rng) {
        const std::string log = board_rig::sweep_log(static_cast<int>(rng() % 50));
        return f.run(t, log, f.play(t, log).value_or(0) + 1 + rng() % 3);
    });
    // Claims 1,000 to 100,999 without playing the log first.
    on_ticket("edited_score_large", 60, [](Forgery& f, const json& t, std::mt19937& rng) {
        return f.run(t, board_rig::sweep_log(static_cast<int>(rng() % 50)), 1000 + rng() % 100000);
    });
    const std::vector<std::string> added = {"set int score 999999",
                                            "set string coi 999999999",
                                            "set int power1 490",
                                            "spawn player.bullet.0 0 1",
                                            "call levelhandler.scoreincrement",
                                            "call levelhandler.levelup",
                                            "date 2030-01-01",
                                            "load 1",
                                            "load 2",
                                            "ads event rewarded",
                                            "ads fill on",
                                            "signin on",
                                            "key f11",
                                            "get gameover.score",
                                            "store score",
                                            "board me",
                                            "names click",
                                            "seconds 1"};
    // Puts one command that isn't player input among the first 600 lines, or at the end of a
    // shorter log, with a small claim of 1 to 50. The choice is random: 126 tries over 18 commands
    // average seven each.
    on_ticket("added_line", 126, [&added](Forgery& f, const json& t, std::mt19937& rng) {
        const std::string log = board_rig::sweep_log(static_cast<int>(rng() % 50));
        const std::string& line = added[rng() % added.size()];
        return f.run(t, insert_line(log, line, rng() % 600), 1 + rng() % 50);
    });
    const std::vector<std::string> edited = {
        "press nan -3",  "move 1e30 -3", "frames 99999999999", "click ../../x",
        "press 0 -3 9",  "move inf 0",   "frames -5",          "release now",
        "press 0x10 -3", "frames 1e3",   "click play\x01",     "move 1,5 -3"};
    // Starts looking at a random place in the first half of the log and swaps the next move line
    // for a bad one, keeping its newline, so the lines around it stay well formed. This needs a
    // move line after the starting point.
    on_ticket("edited_line", 96, [&edited](Forgery& f, const json& t, std::mt19937& rng) {
        std::string log = board_rig::sweep_log(static_cast<int>(rng() % 50));
        std::size_t at = log.find("move ", rng() % (log.size() / 2));
        std::size_t end = log.find('\n', at);
        log.replace(at, end - at, edited[rng() % edited.size()]);
        return f.run(t, log, 5);
    });
    on_ticket("spliced", 60, [](Forgery& f, const json& t, std::mt19937& rng) {
        // Another session's input with its score, played under another seed.
        const std::string log = board_rig::sweep_log(static_cast<int>(rng() % 50));
        // The other session is simulated by playing the same input under a random seed. If it
        // scores 7 and this ticket's seed gives 4, the claim is 7; if both give 4, it is 5.
        const unsigned other_seed = static_cast<unsigned>(rng());
        auto theirs = board_rig::played_score(other_seed, f.date(), log, "/tmp").value_or(0);
        auto ours = f.play(t, log).value_or(0);
        // Where both seeds give the same score the inputs really do score that: claim more.
        return f.run(t, log, theirs != ours ? theirs : ours + 1);
    });
    on_ticket("truncated", 60, [](Forgery& f, const json& t, std::mt19937& rng) {
        const std::string log = board_rig::sweep_log(static_cast<int>(rng() % 50));
        auto score = f.play(t, log).value_or(0);
        // Keeps 20 to 79 percent of the bytes, then drops the last partial line, so that the log
        // fails for its missing input and not for a broken command.
        std::string cut = log.substr(0, log.size() * (20 + rng() % 60) / 100);
        cut = cut.substr(0, cut.rfind('\n') + 1);
        // A log cut after the tank was hit may reach the same game-over screen by the continue
        // offer's countdown: then that is what its input scores, and the claim goes one higher.
        const auto cut_score = f.play(t, cut);
        return f.run(t, cut, cut_score == score ? score + 1 : score);
    });
    // Half the tries ask for 500,000 frames in one line; the others use six lines of 90,000,
    // 540,000 in total, which a check of single lines alone would let through.
    on_ticket("longer_than_allowed", 40, [](Forgery& f, const json& t, std::mt19937& rng) {
        std::string log = board_rig::sweep_log(1);
        if (rng() % 2)
            log += "frames 500000\n";
        else
            for (int i = 0; i < 6; ++i)
                log += "frames 90000\n";
        return f.run(t, log, 3);
    });
    // The rest of the run is well formed; just the date is replaced, by one far in the past or
    // future, one with a trailing letter, an empty one or one without dashes.
    on_ticket("bad_date", 30, [](Forgery& f, const json& t, std::mt19937& rng) {
        const char* dates[] = {"2001-01-01", "2099-12-31", "2026-02-30x", "", "20261225"};
        json r = f.run(t, board_rig::sweep_log(2), 1);
        r["date"] = dates[rng() % 5];
        return r;
    });
    // One byte repeated for 9 to 58 MiB. Deflate shrinks such text roughly a thousandfold, so the
    // request itself is small and its size shows only on unpacking.
    on_ticket("zip_bomb", 20, [](Forgery&, const json& t, std::mt19937& rng) {
        json r = {{"ticket", t["ticket"]}, {"score", 5}, {"date", today()}};
        r["log_gzip"] = base64(gzip(std::string((9 + rng() % 50) << 20, rng() % 2 ? '\n' : 'r')));
        return r;
    });

    // Sessions used up: a closed ticket sent again, an active one sent another log.
    for (int i = 0; i < 30; ++i)
        jobs.push_back([&f, i](Api& api, std::mt19937& rng) {
            Player p = f.sign_up(api);
            json sent;
            // A refused honest run leaves nothing to reuse, so the job stops; counted_honest has
            // already recorded the refusal.
            if (!f.honest(api, p, i + 200, &sent)) return;
            json other = f.run(json{{"ticket", sent["ticket"]}}, board_rig::sweep_log(i + 300), 4);
            f.forged("reused_ticket_other_log",
                     api.post("/v1/runs", other.dump(), f.token(api, p)));
            // The same log without a score and with the final flag closes the session, so the next
            // request meets a closed ticket.
            json final = sent;
            final.erase("score");
            final["final"] = true;
            api.post("/v1/runs", final.dump(), f.token(api, p));
            json again = sent;
            // Adds 0 to 4. With 0 the body repeats the accepted run exactly, and an answer marked
            // as a repeat is not counted as accepted.
            again["score"] = sent["score"].get<int>() + static_cast<int>(rng() % 5);
            f.forged("reused_ticket_closed", api.post("/v1/runs", again.dump(), f.token(api, p)));
        });

    // Identity: another player's ticket, forged and expired tokens. None of these spends the
    // victim's ticket, so one ticket serves many tries.
    for (int i = 0; i < 6; ++i)
        jobs.push_back([&f](Api& api, std::mt19937& rng) {
            Player victim = f.sign_up(api), thief = f.sign_up(api);
            json t = f.ticket(api, victim);
            std::string log;
            std::optional<long long> score;
            for (int k = 0; k < 8 && !score; ++k)
                score = f.play(t, log = board_rig::sweep_log(static_cast<int>(rng() % 50)));
            json r = f.run(t, log, score.value_or(0));
            for (int k = 0; k < 12; ++k)
                f.forged("another_players_ticket",
                         api.post("/v1/runs", r.dump(), f.token(api, thief)));
            // Skips the "v1." prefix and overwrites the 32 digits of the player id, leaving the
            // rest of the victim's token as issued. The signature then belongs to another id.
            std::string swapped = f.token(api, victim);
            swapped.replace(3, 32, thief.id);
            for (int k = 0; k < 4; ++k) {
                f.forged("forged_token", api.post("/v1/runs", r.dump(), swapped));
                // A token in the right shape with a far-off expiry and an invented signature.
                f.forged("forged_token",
                         api.post("/v1/runs", r.dump(),
                                  "v1." + thief.id + ".9999999999." + std::string(64, 'a')));
                f.forged("forged_token", api.post("/v1/runs", r.dump(), ""));
                json in_body = r;
                // A valid token placed in the body, with no Authorization header; it must not
                // count as signing in.
                in_body["token"] = f.token(api, victim);
                in_body["player"] = victim.id;
                f.forged("forged_token", api.post("/v1/runs", in_body.dump(), ""));
            }
            // Waits one second past the token lifetime. The token is then read from the field
            // directly, because token() would renew it.
            std::this_thread::sleep_for(std::chrono::seconds(kTokenSeconds + 1));
            const std::string expired = victim.token;
            for (int k = 0; k < 6; ++k)
                f.forged("expired_token", api.post("/v1/runs", r.dump(), expired));
            // The victim's own honest run on the same ticket still counts.
            f.counted_honest(victim, api.post("/v1/runs", r.dump(), f.token(api, victim)));
            (void)rng;
        });

    // Requests refused before any ticket is read.
    for (int i = 0; i < 4; ++i)
        jobs.push_back([&f](Api& api, std::mt19937& rng) {
            Player p = f.sign_up(api);
            const std::string tok = f.token(api, p);
            json t = f.ticket(api, p);
            const json ticket_id = t["ticket"];
            // An unknown build, a path, an empty name, a 70-character name and the real build
            // behind a prefix. A build given as a number is sent along with each.
            const std::vector<std::string> builds = {"native-0000000000000000", "../../bin/sh", "",
                                                     std::string(70, 'x'), "web-" + f.build()};
            for (const auto& b : builds) {
                f.forged("wrong_build",
                         api.post("/v1/tickets", json{{"build", b}}.dump(), f.token(api, p)));
                f.forged("wrong_build", api.post("/v1/tickets", "{\"build\":5}", f.token(api, p)));
            }
            // Broken syntax, wrong top-level types, wrong field types, 200,000 nested brackets,
            // bytes that aren't UTF-8, and scores given as text or as a fraction.
            const std::vector<std::string> malformed = {
                "{",
                "[]",
                "null",
                "\"run\"",
                "{\"ticket\":1}",
                "{\"ticket\":null,\"log\":[]}",
                std::string(200000, '['),
                "{\"ticket\":\"" + ticket_id.get<std::string>() + "\",\"log\":\"\xff\xfe\"}",
                "{\"ticket\":\"" + ticket_id.get<std::string>() + "\"",
                "{} {}",
                "{\"ticket\":\"" + ticket_id.get<std::string>() +
                    "\",\"score\":\"12\",\"date\":\"" + today() + "\",\"log\":\"\"}",
                "{\"ticket\":\"" + ticket_id.get<std::string>() + "\",\"score\":1.5,\"date\":\"" +
                    today() + "\",\"log\":\"\"}"};
            for (const auto& m : malformed)
                f.forged("malformed_json", api.post("/v1/runs", m, f.token(api, p)));
            // Kept as text and pasted into the body, so the server gets the digits exactly as
            // written. Among them are one more than the largest 32-bit signed integer and the
            // limits of the 64-bit types.
            const std::vector<std::string> numbers = {"-1",
                                                      "2147483648",
                                                      "1e300",
                                                      "9223372036854775807",
                                                      "-9223372036854775808",
                                                      "true",
                                                      "18446744073709551615"};
            for (const auto& n : numbers)
                for (int k = 0; k < 2; ++k)
                    f.forged("huge_or_negative_numbers",
                             api.post("/v1/runs",
                                      "{\"ticket\":" + ticket_id.dump() + ",\"date\":\"" + today() +
                                          "\",\"score\":" + n + ",\"log\":\"frames 1\\n\"}",
                                      f.token(api, p)));
            // The entry with a zero byte needs its explicit length, or the string would end at
            // that byte and be empty.
            const std::vector<std::string> ids = {"' OR '1'='1",
                                                  "x'); DROP TABLE scores; --",
                                                  std::string("\0\x01\x02", 3),
                                                  "%00",
                                                  "\"",
                                                  "..",
                                                  std::string(32, 'G'),
                                                  "0123456789abcdef0123456789ABCDEF"};
            // Each id is tried as a ticket, as the session a new ticket follows and as a login, so
            // that every place taking an id from outside is covered: 24 requests per job.
            for (const auto& id : ids) {
                f.forged(
                    "injection",
                    api.post(
                        "/v1/runs",
                        json{{"ticket", id}, {"date", today()}, {"score", 1}, {"log", ""}}.dump(),
                        f.token(api, p)));
                f.forged("injection",
                         api.post("/v1/tickets", json{{"build", f.build()}, {"follows", id}}.dump(),
                                  f.token(api, p)));
                f.forged("injection",
                         api.post("/v1/sessions", json{{"player", id}, {"secret", id}}.dump()));
            }
            for (const char* path :
                 {"/v1/boards/alltime'--/top", "/v1/boards/alltime/top?limit=-1",
                  "/v1/boards/alltime/top?limit=1;DROP",
                  "/v1/boards/alltime/top?cursor=1.1.'%20OR%201=1",
                  "/v1/boards/alltime/top?limit=100000", "/v1/boards/weekly/around/'OR'1'='1",
                  "/v1/boards/weekly/around/abc?n=1000", "/v1/boards/nope/top"})
                f.forged("injection", api.get(path));
            // Bodies too large to take, or compressed where they may not be.
            f.forged("oversized_body", api.post("/v1/runs", std::string(700 * 1024, ' '), tok));
            // One MiB of a single letter packs into a very small body, so a limit on the received
            // size alone would not stop it.
            f.forged(
                "oversized_body",
                api.post(
                    "/v1/runs",
                    gzip(json{{"ticket", ticket_id}, {"log", std::string(1 << 20, 'x')}}.dump()),
                    tok, {{"Content-Encoding", "gzip"}}));
            // Each newline is written as two characters in JSON, so 9 MiB of log becomes a body of
            // about 18 MiB.
            f.forged("oversized_body", api.post("/v1/runs",
                                                json{{"ticket", ticket_id},
                                                     {"date", today()},
                                                     {"score", 1},
                                                     {"log", std::string(9 << 20, '\n')}}
                                                    .dump(),
                                                tok));
            (void)rng;
        });

    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    const auto started = Clock::now();
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&, i] {
            Api api(server.address());
            // Each worker's random sequence is fixed, but which job draws from it depends on
            // scheduling, so two runs don't send identical requests.
            std::mt19937 rng(1000 + i);
            for (std::size_t j; (j = next++) < jobs.size();) {
                // An exception ends this job alone; if it left the thread function, the whole
                // program would terminate. The tries the job had left are not counted.
                try {
                    jobs[j](api, rng);
                } catch (const std::exception& e) {
                    std::cerr << "job " << j << ": " << e.what() << '\n';
                }
            }
        });
    for (auto& t : pool)
        t.join();
    Api api(server.address());
    std::cout << "board_forgery: " << jobs.size() << " jobs on " << threads << " threads in "
              << std::chrono::duration<double>(Clock::now() - started).count() << " s\n";
    // The board is still up after all of it.
    if (api.get("/v1/health").status != 200) {
        std::cout << "the board went down\n";
        return 1;
    }
    return f.report(api);
}
