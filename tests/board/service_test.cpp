// The board's rules with real replays by the game built beside the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "board/service.hpp"
#include "board/sqlite_board_store.hpp"
#include "fixture.hpp"

namespace board {
namespace {

using nlohmann::json;

class BoardServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("board-service-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        open();
    }
    void TearDown() override {
        service_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    void open() {
        service_.reset();
        store_ = std::make_unique<SqliteBoardStore>((dir_ / "board.db").string());
        ServiceConfig config;
        config.builds["v1"] = {BF_BINARY, ""};
        service_ = std::make_unique<BoardService>(*store_, tokens_, verifier_, config);
        service_->load_ranks(now());
    }
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::string player() { return service_->sign_up(now())["player"]; }
    json ticket(const std::string& p, json body = {{"build", "v1"}}) {
        return service_->issue_ticket(p, body, now());
    }
    // An honest log and its score for this ticket, as the game plays it. Some seeds' levels
    // never hit a tank that sweeps, or one that stands in the middle: such a session is played
    // another way, as a player would, until it ends on the game-over screen.
    json honest(const json& t, int moves = 240) {
        std::string log;
        std::optional<std::int64_t> score;
        for (int k = 0; k < 12 && !score; ++k)
            score = board_test::played_score(
                t["seed"], utc_date(now()),
                log = k % 2 ? board_test::parked_log(k % 4 == 1 ? -1.5f : 1.5f, 1800 + 300 * k)
                            : board_test::sweep_log(moves + 37 * k));
        EXPECT_TRUE(score);
        return {{"ticket", t["ticket"]},
                {"date", utc_date(now())},
                {"score", score.value_or(0)},
                {"log", log}};
    }
    std::string refusal(const std::string& p, const json& run) {
        try {
            service_->submit_run(p, run, now() * 1000);
        } catch (const BoardError& e) {
            return e.code;
        }
        return "accepted";
    }

    std::filesystem::path dir_;
    Tokens tokens_{std::string(64, 'c')};
    Verifier verifier_{2, 8};
    std::unique_ptr<SqliteBoardStore> store_;
    std::unique_ptr<BoardService> service_;
};

TEST_F(BoardServiceTest, RanksOnlyTheScoreItsReplayReaches) {
    const std::string alice = player(), bob = player();
    json ta = ticket(alice);
    EXPECT_TRUE(ta["progress"].is_object());  // a new player starts from nothing
    json run = honest(ta);
    json edited = run;
    edited["score"] = run["score"].get<int>() + 1;
    EXPECT_EQ(refusal(alice, edited), "score_mismatch");
    // A refused run ends its session: the honest one cannot follow on that ticket.
    EXPECT_EQ(refusal(alice, run), "ticket_used");

    ta = ticket(alice);
    run = honest(ta, 300);
    // Bob's try with Alice's ticket is refused and leaves it whole.
    EXPECT_EQ(refusal(bob, run), "not_your_ticket");
    json ok = service_->submit_run(alice, run, now() * 1000);
    EXPECT_EQ(ok["status"], "accepted");
    EXPECT_EQ(ok["ranks"]["alltime"], 1);
    // The same log again is a repeat, a different one is not its continuation.
    EXPECT_EQ(service_->submit_run(alice, run, now() * 1000)["repeat"], true);
    json other = run;
    other["log"] = board_test::sweep_log(200);
    EXPECT_EQ(refusal(alice, other), "log_not_extending");
}

TEST_F(BoardServiceTest, RefusesForgedRunsOfManyKinds) {
    const std::string p = player();
    auto fresh = [&] { return honest(ticket(p)); };
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* code;
    };
    const Case cases[] = {
        {"score raised", [](json& r) { r["score"] = r["score"].get<int>() + 100; },
         "score_mismatch"},
        {"store edited",
         [](json& r) { r["log"] = "set int score 999999\n" + r["log"].get<std::string>(); },
         "not_input"},
        {"spawn added",
         [](json& r) { r["log"] = r["log"].get<std::string>() + "spawn player.bullet.0 0 1\n"; },
         "not_input"},
        // Cut in the level's first seconds, well before the tank can be hit: a log cut after
        // the hit may still end, by the continue offer's own countdown, on the same score.
        {"truncated",
         [](json& r) {
             auto l = r["log"].get<std::string>();
             l = l.substr(0, l.size() / 10);
             r["log"] = l.substr(0, l.rfind('\n') + 1);
         },
         "score_mismatch"},
        {"date far off", [](json& r) { r["date"] = "2031-01-01"; }, "bad_date"},
        {"not a date", [](json& r) { r["date"] = "yesterday"; }, "bad_date"},
    };
    for (const Case& c : cases) {
        json run = fresh();
        c.edit(run);
        EXPECT_EQ(refusal(p, run), c.code) << c.name;
    }
    // Bad requests are answered before any replay.
    EXPECT_EQ(refusal(p, {{"ticket", "x"}, {"date", "2026-01-01"}, {"score", 1}, {"log", ""}}),
              "bad_request");
    EXPECT_EQ(refusal(p, {{"ticket", std::string(32, 'f')},
                          {"date", utc_date(now())},
                          {"score", -5},
                          {"log", ""}}),
              "bad_request");
    EXPECT_EQ(refusal(p, {{"ticket", std::string(32, 'f')},
                          {"date", utc_date(now())},
                          {"score", 5},
                          {"log", ""}}),
              "unknown_ticket");
    EXPECT_THROW(ticket(p, {{"build", "v0"}}), BoardError);
}

TEST_F(BoardServiceTest, SessionsChainAndRanksComeBackAtRestart) {
    const std::string p = player();
    json t = ticket(p);
    // One session at a time: a second fresh ticket waits for the first to close.
    EXPECT_THROW(ticket(p), BoardError);
    json next = ticket(p, {{"build", "v1"}, {"follows", t["ticket"]}});
    EXPECT_TRUE(next["progress"].is_null());
    // Asking again for the same follower gets the same ticket, never a second seed.
    EXPECT_EQ(ticket(p, {{"build", "v1"}, {"follows", t["ticket"]}})["ticket"], next["ticket"]);
    json run = honest(t);
    service_->submit_run(p, run, now() * 1000);
    // The follower waits for the session it follows to close.
    json early = {
        {"ticket", next["ticket"]}, {"date", utc_date(now())}, {"final", true}, {"log", ""}};
    EXPECT_EQ(refusal(p, early), "previous_open");
    json final = run;
    final.erase("score");
    final["final"] = true;
    EXPECT_EQ(service_->submit_run(p, final, now() * 1000)["final"], true);
    EXPECT_EQ(refusal(p, early), "accepted");

    // A refused session takes the one following it along, so a fresh one may start.
    json third = ticket(p, {{"build", "v1"}, {"follows", next["ticket"]}});
    json fourth = ticket(p, {{"build", "v1"}, {"follows", third["ticket"]}});
    json forged = {{"ticket", third["ticket"]},
                   {"date", utc_date(now())},
                   {"score", 5},
                   {"log", "set int score 5\n"}};
    EXPECT_EQ(refusal(p, forged), "not_input");
    EXPECT_EQ(refusal(p, {{"ticket", fourth["ticket"]},
                          {"date", utc_date(now())},
                          {"final", true},
                          {"log", ""}}),
              "ticket_used");
    EXPECT_NO_THROW(ticket(p));

    const auto before = service_->top("alltime", 10, "", now());
    open();  // a restart on the same file
    EXPECT_EQ(service_->top("alltime", 10, "", now()), before);
    EXPECT_EQ(service_->around("weekly", p, 2, now())["rank"], 1);
}

}  // namespace
}  // namespace board
