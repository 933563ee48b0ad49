// The board's client against a scripted transport: what it sends, what it keeps while the
// board cannot be reached, and what the leaderboard panel shows meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <map>
#include <nlohmann/json.hpp>

#include "fixture.hpp"
#include "services/board_client.hpp"

namespace {

using nlohmann::json;

// Answers requests from a script, by path; with nothing scripted for a path, no answer comes
// (offline).
class ScriptedTransport : public services::HttpTransport {
public:
    // A copy of the request's text fields, kept apart from the callback, so a test can still read
    // it after the request has been answered.
    struct Sent {
        std::string method, path, body, token;
    };
    void send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& token, Done done) override {
        sent.push_back({method, path, body, token});
        pending.emplace_back(path, std::move(done));
    }
    // The waiting list is moved out before any callback runs. A callback that sends a follow-up
    // request therefore adds to the emptied list without disturbing this loop, and that request is
    // answered at the next poll at the earliest.
    void poll() override {
        auto ready = std::move(pending);
        pending.clear();
        for (auto& [path, done] : ready) {
            // A default-constructed answer stands for no answer at all; it goes to the callback
            // unchanged when the queue for the path is empty.
            services::HttpAnswer a;
            // The query is cut off before the lookup, so "/a?limit=5" finds the script for "/a";
            // without a '?' the whole path is used. Looking up an unscripted path creates an empty
            // queue, which counts as offline.
            auto& queue = answers[path.substr(0, path.find('?'))];
            if (!queue.empty()) {
                a = queue.front();
                queue.pop_front();
            }
            done(a);
        }
    }
    std::vector<Sent> sent;
    std::map<std::string, std::deque<services::HttpAnswer>> answers;
    std::vector<std::pair<std::string, Done>> pending;
};

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The test begins its session on 2026-12-25, which lies inside this ticket's date range.
const std::string kTicket =
    json{{"ticket", std::string(32, 'a')}, {"follows", ""},           {"seed", 42},
         {"date_from", "2026-12-24"},      {"date_to", "2027-01-02"}, {"progress", json::object()}}
        .dump();

TEST(BoardClient, KeepsRunsWhileOfflineAndSendsThemInOrderLater) {
    const std::string file = testing::TempDir() + "board_client.db";
    // A file left by an earlier run would bring its stored rows along and upset the counts below.
    std::remove(file.c_str());
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    // Declared before both clients, which borrow the raw pointer, so the connection closes after
    // they are gone.
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    engine::Log log;
    ScriptedTransport net;
    {
        services::BoardClient client(net, db.get(), log, "v1");
        net.answers["/v1/players"] = {
            {201, json{{"player", std::string(32, 'b')}, {"secret", "s"}, {"token", "t1"}}.dump()}};
        net.answers["/v1/tickets"] = {{201, kTicket}};
        // Asked once before any update, so the client can fetch an account and a ticket; the
        // updates give the scripted answers time to arrive before the second call needs them.
        client.session_ticket();
        for (int i = 0; i < 3; ++i)
            client.update(i);
        auto ticket = client.session_ticket();
        ASSERT_TRUE(ticket);
        EXPECT_EQ(ticket->seed, 42u);
        client.begin(*ticket, "2026-12-25");
        // Offline from here: the runs wait, with a growing wait between tries.
        client.submit("frames 10\n", 7);
        client.submit("frames 10\nframes 5\n", 9);
        // The argument is the time, moving on by one a call. If the first try fell at 3, waits of
        // 1, 2, 4, 8 and 16 would put the next ones at 4, 6, 10, 18 and 34: six tries in 37
        // updates.
        for (int i = 3; i < 40; ++i)
            client.update(i);
        EXPECT_EQ(client.waiting(), 2u);
        EXPECT_NE(client.status().find("offline"), std::string::npos);
        std::size_t tries = 0;
        for (const auto& s : net.sent)
            tries += s.path == "/v1/runs";
        EXPECT_GE(tries, 2u);
        EXPECT_LE(tries, 7u);  // 1, 2, 4, 8, 16 s apart, not every frame
    }
    // The next launch, still offline at first: the runs are still there, and the session the
    // last launch left open is closed behind them.
    services::BoardClient again(net, db.get(), log, "v1");
    // The two submitted runs plus the entry that closes the open session.
    EXPECT_EQ(again.waiting(), 3u);
    // Drops the first launch's requests, so that the first entry and the run count below belong to
    // this launch.
    net.sent.clear();
    net.answers["/v1/sessions"] = {{200, json{{"token", "t2"}}.dump()}};
    net.answers["/v1/runs"] = {{200, json{{"status", "accepted"}, {"score", 7}}.dump()},
                               {200, json{{"status", "accepted"}, {"score", 9}}.dump()},
                               {200, json{{"status", "accepted"}, {"final", true}}.dump()}};
    // The limit of ten updates makes a client that never empties its queue fail the check below
    // instead of looping for ever.
    for (int i = 0; i < 10 && again.waiting() > 0; ++i)
        again.update(1000 + i);
    EXPECT_EQ(again.waiting(), 0u);
    std::vector<json> runs;
    for (const auto& s : net.sent)
        if (s.path == "/v1/runs") runs.push_back(json::parse(s.body));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]["score"], 7);
    EXPECT_EQ(runs[1]["score"], 9);
    EXPECT_EQ(runs[2]["final"], true);
    // The closing entry carries the log of the last submitted run, not an empty one.
    EXPECT_EQ(runs[2]["log"], "frames 10\nframes 5\n");
    EXPECT_EQ(net.sent.front().path, "/v1/sessions");  // the kept account, not a new one
}

TEST(BoardClient, ThePanelShowsTheBoardAndWhatWaits) {
    services_test::World w;
    ScriptedTransport net;
    // The client gets no database here, so this test leaves nothing behind on disk.
    services::BoardClient client(net, nullptr, w.log, "v1");
    auto& games = w.services.games();
    games.set_online_board(&client);
    games.sign_in(nullptr);
    games.show_leaderboards();
    ASSERT_TRUE(w.services.overlay().leaderboard());
    EXPECT_EQ(w.services.overlay().leaderboard()->note, "offline");
    const std::string me(32, 'c');
    const json entries = {{{"rank", 1}, {"score", 50}, {"player", std::string(32, 'd')}},
                          {{"rank", 2}, {"score", 30}, {"player", me}}};
    net.answers["/v1/players"] = {
        {201, json{{"player", me}, {"secret", "s"}, {"token", "t"}}.dump()}};
    net.answers["/v1/boards/alltime/top"] = {{200, json{{"entries", entries}}.dump()}};
    // The path contains the player id from the account answer, so this script is reached once the
    // client has taken that id over.
    net.answers["/v1/boards/alltime/around/" + me] = {
        {200, json{{"rank", 2}, {"players", 2}, {"entries", entries}}.dump()}};
    // Several updates are needed because the requests build on each other: the account has to
    // arrive before the player's own surroundings can be asked for.
    for (int i = 0; i < 4; ++i)
        client.update(i);
    const auto& panel = w.services.overlay().leaderboard();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->rows.size(), 2u);
    EXPECT_EQ(panel->rows[1].score, 30);
    // "You: #2, " is exactly nine characters, so the check covers the rank and leaves the rest of
    // the line open.
    EXPECT_EQ(panel->best.substr(0, 9), "You: #2, ");
    EXPECT_NE(panel->best.find("[2. 30]"), std::string::npos);
    // The client is declared after the World and is destroyed first, so it is detached here before
    // the services could be left holding a dangling pointer.
    games.set_online_board(nullptr);
}

}  // namespace
