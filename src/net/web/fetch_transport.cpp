#include "net/web/fetch_transport.hpp"

#include <emscripten.h>

#include <unordered_map>

#include "net/transport.hpp"

namespace {

// The transports waiting on the browser, by request; a transport gone takes its own out.
std::unordered_map<int, net::FetchTransport*>& waiting() {
    static std::unordered_map<int, net::FetchTransport*> all;
    return all;
}
int last_id = 0;

}  // namespace

// The answer is read as text and written into the game's memory; a request that fails (no
// network, a refused connection, no leave from the board for this origin) or takes over a
// minute (a run is answered once the board has replayed it) answers status 0.
EM_JS(void, bf_fetch_start,
      (int id, const char* method, const char* url, const char* body, const char* token), {
          const verb = UTF8ToString(method);
          const headers = {};
          const bearer = UTF8ToString(token);
          if (bearer) headers["Authorization"] = "Bearer " + bearer;
          const init = {method : verb, headers : headers, cache : "no-store", credentials : "omit"};
          if (verb != "GET") {
              headers["Content-Type"] = "application/json";
              init.body = UTF8ToString(body);
          }
          const abort = new AbortController();
          init.signal = abort.signal;
          const timer = setTimeout(
              function() { abort.abort(); }, 60000);
          fetch(UTF8ToString(url), init)
              .then(function(r) {
                  return r.text().then(function(text) { return [ r.status, text ]; });
              })
              .catch(function() {
                  return [ 0, "" ];
              })
              .then(function(got) {
                  clearTimeout(timer);
                  const size = lengthBytesUTF8(got[1]);
                  const at = _bf_fetch_answer(id, got[0], size);
                  if (at) stringToUTF8(got[1], at, size + 1);
              });
      });

extern "C" EMSCRIPTEN_KEEPALIVE char* bf_fetch_answer(int id, int status, int size) {
    return net::FetchTransport::answer(id, status, size);
}

namespace net {

std::unique_ptr<services::HttpTransport> make_transport(const std::string& base) {
    return std::make_unique<FetchTransport>(base);
}

FetchTransport::FetchTransport(std::string base) : base_(std::move(base)) {}

FetchTransport::~FetchTransport() {
    if (!jobs_.empty() && !jobs_.front().answered) waiting().erase(jobs_.front().id);
}

void FetchTransport::send(const std::string& method, const std::string& path,
                          const std::string& body, const std::string& token, Done done) {
    jobs_.push_back({++last_id, method, path, body, token, std::move(done), false, {}});
    if (jobs_.size() == 1) start_next();
}

void FetchTransport::start_next() {
    if (jobs_.empty()) return;
    const Job& job = jobs_.front();
    waiting()[job.id] = this;
    const std::string url = base_ + job.path;
    bf_fetch_start(job.id, job.method.c_str(), url.c_str(), job.body.c_str(), job.token.c_str());
}

char* FetchTransport::answer(int id, int status, int size) {
    auto it = waiting().find(id);
    if (it == waiting().end() || size < 0) return nullptr;
    FetchTransport& self = *it->second;
    waiting().erase(it);
    Job& job = self.jobs_.front();
    job.answered = true;
    job.answer.status = status;
    // The browser writes the text and its terminating zero, which the string already holds.
    job.answer.body.resize(static_cast<std::size_t>(size));
    return job.answer.body.data();
}

void FetchTransport::poll() {
    // What a callback sends joins the queue behind the answered ones; each goes out in turn.
    while (!jobs_.empty() && jobs_.front().answered) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        start_next();
        if (job.done) job.done(job.answer);
    }
}

}  // namespace net
