#pragma once
// The desktop's way to the online leaderboard: one background thread sends the requests in
// order with cpp-httplib, and the answers wait until the game's thread takes them in poll(),
// at a frame boundary, so the game never waits on the network.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/board_client.hpp"

namespace httplib {
class Client;
}

namespace net {

class HttpTransport : public services::HttpTransport {
public:
    // base: "http://host:port" (https when the build has TLS).
    explicit HttpTransport(std::string base);
    // Cuts a request under way short: a game that quits does not wait on the network.
    ~HttpTransport() override;

    void send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& token, Done done) override;
    void poll() override;

private:
    struct Job {
        std::string method, path, body, token;
        Done done;
        services::HttpAnswer answer;
    };
    void work();

    std::string base_;
    std::unique_ptr<httplib::Client> client_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> todo_, answered_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace net
