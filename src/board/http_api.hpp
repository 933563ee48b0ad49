#pragma once
// The board's HTTP face: /v1 routes over the service, JSON in and out, errors as
// {"error": CODE, "message": TEXT} with their status, rate limits (429) by address and by
// player, CORS for the game's own origins, and no compressed request bodies (a log may come
// gzipped inside the JSON, where its inflated size is held to the limit).

#include <memory>
#include <string>
#include <vector>

#include "board/rate_limit.hpp"
#include "board/service.hpp"

namespace httplib {
class Server;
}

namespace board {

struct HttpConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::vector<std::string> cors_origins;
    std::size_t max_body = 512 * 1024;
    int threads = 32;
    // Per minute, and how many at once.
    double address_rate = 60000, address_burst = 2000;
    double signup_rate = 30, signup_burst = 30;
    double ticket_rate = 60, ticket_burst = 30;
    double run_rate = 60, run_burst = 30;
};

class HttpApi {
public:
    HttpApi(BoardService& service, HttpConfig config);
    ~HttpApi();

    // Binds the socket; returns the port (the chosen one for port 0). Throws when it cannot.
    int bind();
    void listen();  // until stop()
    void stop();

private:
    void routes();

    BoardService& service_;
    HttpConfig config_;
    std::unique_ptr<httplib::Server> server_;
    RateLimit by_address_, signups_, tickets_, runs_;
};

}  // namespace board
