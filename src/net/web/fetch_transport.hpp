#pragma once
// The browser's way to the online leaderboard: the browser's fetch, one request at a time as
// on desktop (the client counts on its requests being answered in the order sent). An answer
// arrives between the page's frames and waits until the game takes it in poll().

#include <deque>
#include <string>

#include "services/board_client.hpp"

namespace net {

class FetchTransport : public services::HttpTransport {
public:
    // base: "http://host:port" or "https://host"; the board must allow the page's origin.
    explicit FetchTransport(std::string base);
    // A request still under way is forgotten: its answer finds no one.
    ~FetchTransport() override;

    void send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& token, Done done) override;
    void poll() override;
    bool can_wait() const override { return false; }

    // The browser's answer to request `id`: where its `size` bytes go, null when no one waits.
    static char* answer(int id, int status, int size);

private:
    struct Job {
        int id = 0;
        std::string method, path, body, token;
        Done done;
        bool answered = false;
        services::HttpAnswer answer;
    };
    void start_next();

    std::string base_;
    std::deque<Job> jobs_;  // the first is under way
};

}  // namespace net
