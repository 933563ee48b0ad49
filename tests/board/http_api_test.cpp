// The HTTP face on loopback: JSON errors with their statuses, CORS, refused encodings, sizes
// and rates.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

#include "board/http_api.hpp"
#include "board/sqlite_board_store.hpp"

namespace board {
namespace {

using nlohmann::json;

// Runs a real HttpApi over a SQLite store on a loopback port for each test, with limits small
// enough to hit in a few requests. The server listens on its own thread while the test body talks
// to it through client_.
class HttpApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time off each
        // other's database.
        file_ = std::filesystem::temp_directory_path() /
                ("board-http-" + std::to_string(::getpid()) + ".db");
        store_ = std::make_unique<SqliteBoardStore>(file_.string());
        service_ = std::make_unique<BoardService>(*store_, tokens_, verifier_, ServiceConfig{});
        HttpConfig config;
        // Port 0 lets the system pick a free port; bind() returns the one it got, which the client
        // needs.
        config.port = 0;
        config.cors_origins = {"https://game.example"};
        config.max_body = 4096;
        config.signup_rate = 1;
        config.signup_burst = 2;
        api_ = std::make_unique<HttpApi>(*service_, config);
        // Binding happens here, before the thread starts, so the port is known and the socket
        // exists when the client is made.
        port_ = api_->bind();
        thread_ = std::thread([this] { api_->listen(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    }
    void TearDown() override {
        // listen() holds the thread until the server is stopped, so stop() has to come before
        // join() or the join would wait forever.
        api_->stop();
        thread_.join();
        // SQLite in write-ahead mode keeps -wal and -shm files beside the database; removing a
        // name that does not exist is no error here.
        for (const char* end : {"", "-wal", "-shm"})
            std::filesystem::remove(file_.string() + end);
    }
    static std::string code(const httplib::Result& r) {
        // Parsing with exceptions turned off gives a discarded value for a bad body, which is not
        // an object, so the body itself shows up in the failed comparison.
        json j = json::parse(r->body, nullptr, false);
        return j.is_object() ? j.value("error", "") : "not json: " + r->body;
    }

    // Members are destroyed in reverse order, so the api goes before the service it was built on,
    // and the service before its store, tokens and verifier.
    std::filesystem::path file_;
    Tokens tokens_{std::string(64, 'd')};
    Verifier verifier_{1, 1};
    std::unique_ptr<SqliteBoardStore> store_;
    std::unique_ptr<BoardService> service_;
    std::unique_ptr<HttpApi> api_;
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpApiTest, AnswersEveryRefusalAsJsonWithItsStatus) {
    auto health = client_->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body)["store"], "sqlite");

    struct Case {
        const char* method;
        const char* path;
        std::string body;
        httplib::Headers headers;
        int status;
        const char* code;
    };
    // The oversized body is 5000 bytes against a max_body of 4096. The bad cursor and the zero
    // limit show that query values are refused with 400 rather than corrected.
    const Case cases[] = {
        {"GET", "/v1/nothing", "", {}, 404, "not_found"},
        {"GET", "/v1/boards/monthly/top", "", {}, 404, "unknown_board"},
        {"GET", "/v1/boards/alltime/top?limit=0", "", {}, 400, "bad_request"},
        {"GET", "/v1/boards/alltime/top?cursor=1.2.zz", "", {}, 400, "bad_cursor"},
        {"POST", "/v1/runs", "{}", {}, 401, "no_token"},
        {"POST", "/v1/runs", "{}", {{"Authorization", "Bearer v1.x.1.00"}}, 401, "bad_token"},
        {"POST", "/v1/sessions", "{not json", {}, 400, "bad_json"},
        {"POST", "/v1/sessions", std::string(5000, ' '), {}, 413, "body_too_large"},
        {"POST", "/v1/players", "{}", {{"Content-Encoding", "gzip"}}, 415, "compressed_body"},
    };
    // Both the status and the JSON error code are compared, since several rows share a status and
    // differ only in the code.
    for (const Case& c : cases) {
        auto r = std::string(c.method) == "GET"
                     ? client_->Get(c.path, c.headers)
                     : client_->Post(c.path, c.headers, c.body, "application/json");
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        EXPECT_EQ(code(r), c.code) << c.path;
    }
}

TEST_F(HttpApiTest, LetsOnlyTheGamesOriginInAndHoldsSignUpsToTheirRate) {
    auto preflight = client_->Options("/v1/runs", {{"Origin", "https://game.example"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
              std::string::npos);
    auto stranger = client_->Get("/v1/health", {{"Origin", "https://elsewhere.example"}});
    ASSERT_TRUE(stranger);
    // A foreign origin still gets its answer; what it lacks is the header a browser needs before
    // it hands that answer to the page.
    EXPECT_FALSE(stranger->has_header("Access-Control-Allow-Origin"));

    int created = 0, limited = 0;
    // With a burst of 2, four quick posts split into two 201 answers and two 429 answers.
    for (int i = 0; i < 4; ++i) {
        auto r = client_->Post("/v1/players", "{}", "application/json");
        ASSERT_TRUE(r);
        if (r->status == 201) ++created;
        if (r->status == 429 && code(r) == "rate_limited") ++limited;
    }
    EXPECT_EQ(created, 2);
    EXPECT_EQ(limited, 2);
}

}  // namespace
}  // namespace board
