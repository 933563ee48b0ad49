#include "net/http_transport.hpp"

#include <httplib.h>

#include "net/transport.hpp"

namespace net {

HttpTransport::HttpTransport(std::string base)
    : base_(std::move(base)), client_(std::make_unique<httplib::Client>(base_)) {
    client_->set_tcp_nodelay(true);
    client_->set_connection_timeout(3, 0);
    // A run is answered once the board has replayed it.
    client_->set_read_timeout(60, 0);
    client_->set_keep_alive(true);
    // Started last, since work() uses the client at once and must find its timeouts set.
    thread_ = std::thread([this] { work(); });
}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Breaks off a request in progress, so join() need not sit out the 60-second read timeout.
    client_->stop();
    thread_.join();
}

void HttpTransport::send(const std::string& method, const std::string& path,
                         const std::string& body, const std::string& token, Done done) {
    {
        std::lock_guard lock(mutex_);
        todo_.push_back({method, path, body, token, std::move(done), {}});
    }
    wake_.notify_one();
}

void HttpTransport::poll() {
    std::deque<Job> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue frees the lock before callbacks run, so one may call send()
        // without deadlock.
        ready.swap(answered_);
    }
    for (Job& j : ready)
        if (j.done) j.done(j.answer);
}

void HttpTransport::work() {
    httplib::Client& client = *client_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
            if (stopping_) return;
            job = std::move(todo_.front());
            todo_.pop_front();
        }
        httplib::Headers headers;
        if (!job.token.empty()) headers.emplace("Authorization", "Bearer " + job.token);
        httplib::Result r = job.method == "GET"
                                ? client.Get(job.path, headers)
                                : client.Post(job.path, headers, job.body, "application/json");
        // Without a response the answer keeps its defaults, and the job is still queued so its
        // callback runs.
        if (r) job.answer = {r->status, r->body};
        std::lock_guard lock(mutex_);
        answered_.push_back(std::move(job));
    }
}

}  // namespace net

namespace net {

std::unique_ptr<services::HttpTransport> make_transport(const std::string& base) {
    return std::make_unique<HttpTransport>(base);
}

}  // namespace net
