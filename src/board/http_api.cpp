/*
 * Puts the board service on HTTP: it configures the server, maps the /v1 paths to service calls
 * and turns answers and refusals into JSON. A request meets the pre-routing handler first, which
 * sets the shared headers and applies the per-address limit, and then its route, which may apply a
 * narrower limit before calling the service. Routes are registered during construction; bind()
 * must succeed before listen(), and stop() ends the listening.
 */
#include "board/http_api.hpp"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>

namespace board {

namespace {

using nlohmann::json;

// Wall-clock time. Handlers divide it by 1000 where the service takes seconds, so 5999 becomes 5;
// submit_run gets the milliseconds.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& res, int status, const std::string& code,
                const std::string& message) {
    send(res, status, {{"error", code}, {"message", message}});
}

// Refusals the HTTP library makes before a handler runs.
std::pair<const char*, const char*> refusal_for(int status) {
    switch (status) {
        case 400:
            return {"bad_request", "the request is malformed"};
        case 404:
            return {"not_found", "no such request"};
        case 405:
            return {"method_not_allowed", "that method is not allowed here"};
        case 413:
            return {"body_too_large", "the body is larger than the board takes"};
        case 414:
            return {"uri_too_long", "the address is too long"};
        // Statuses without a case still get a JSON body: 503 is reported as "internal", 416 as
        // plain "error".
        default:
            return status >= 500 ? std::pair{"internal", "the board failed to answer"}
                                 : std::pair{"error", "the request was refused"};
    }
}

json parse_body(const httplib::Request& req) {
    // A POST without a body counts as an empty object, so the service decides whether fields are
    // lacking.
    if (req.body.empty()) return json::object();
    // The false turns off parser exceptions; bad text yields a discarded value, which becomes a
    // 400 instead of a general 500. Only syntax is checked: a valid array or number passes too.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw BoardError(400, "bad_json", "the body is not valid JSON");
    return body;
}

std::size_t number_param(const httplib::Request& req, const char* name, std::size_t fallback) {
    if (!req.has_param(name)) return fallback;
    const std::string v = req.get_param_value(name);
    // An absent parameter takes the fallback, but one present and empty is refused, as are signs.
    // Six digits cap the value at 999999, so stoul can't go out of range.
    if (v.empty() || v.size() > 6 ||
        !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw BoardError(400, "bad_request", std::string(name) + " must be a whole number");
    return static_cast<std::size_t>(std::stoul(v));
}

}  // namespace

// The limits read config_, not the moved-from parameter, so config_ has to be declared before them
// in the class. The routes capture this, so the object must outlive any request being served.
HttpApi::HttpApi(BoardService& service, HttpConfig config)
    : service_(service),
      config_(std::move(config)),
      server_(std::make_unique<httplib::Server>()),
      by_address_(config_.address_rate, config_.address_burst),
      signups_(config_.signup_rate, config_.signup_burst),
      tickets_(config_.ticket_rate, config_.ticket_burst),
      runs_(config_.run_rate, config_.run_burst) {
    routes();
}

// Defined here because destroying the unique_ptr needs the complete httplib::Server type.
HttpApi::~HttpApi() = default;

void HttpApi::routes() {
    httplib::Server& s = *server_;
    // Keep-alive answers would otherwise wait for the peer's delayed acknowledgement.
    s.set_tcp_nodelay(true);
    s.set_payload_max_length(config_.max_body);
    // Ten seconds each way, so a stalled peer can't hold a pool thread indefinitely.
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);
    // Handlers run on these threads, so the service and the rate limits are used by several
    // requests at once.
    s.new_task_queue = [n = config_.threads] { return new httplib::ThreadPool(n); };

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        const auto& allowed = config_.cors_origins;
        // The origin must match a configured entry exactly. These headers are set before the
        // refusals below, so a page from an allowed origin can read a 429 or 415 as well.
        if (!origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end()) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Content-Type, Authorization");
            res.set_header("Access-Control-Max-Age", "600");
        }
        res.set_header("Cache-Control", "no-store");
        // This runs before routing, so preflights, health checks and unknown paths use up the
        // address's allowance too.
        if (!by_address_.allow(req.remote_addr)) {
            send_error(res, 429, "rate_limited", "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The header's presence is enough for refusal, whatever its value.
        if (req.has_header("Content-Encoding")) {
            send_error(res, 415, "compressed_body",
                       "send the body uncompressed; a log may come gzipped as \"log_gzip\"");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library also calls this for error statuses set by the handlers themselves. Their
        // body is already written, and replacing it would lose the specific code and message.
        if (!res.body.empty()) return;
        auto [code, message] = refusal_for(res.status);
        send_error(res, res.status, code, message);
    });
    // Catches what escapes a route's own handling, such as a thrown value not derived from
    // std::exception.
    s.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            send_error(res, 500, "internal", "the board failed to answer");
        });

    // Every handler: the service's answer, or its refusal as JSON.
    auto handle = [](httplib::Response& res, int ok_status, const std::function<json()>& f) {
        try {
            send(res, ok_status, f());
        } catch (const BoardError& e) {
            send_error(res, e.status, e.code, e.what());
        } catch (const std::exception& e) {
            // The detail goes to stderr only; the client gets a general message.
            std::cerr << "board: " << e.what() << std::endl;
            send_error(res, 500, "internal", "the board failed to answer");
        }
    };
    // Refuses by throwing, so it must be called inside the function passed to handle, which turns
    // the exception into a 429 answer.
    auto limited = [](RateLimit& limit, const std::string& key) {
        if (!limit.allow(key))
            throw BoardError(429, "rate_limited", "too many requests; slow down");
    };
    auto player_of = [this](const httplib::Request& req, std::int64_t now) {
        return service_.authenticate(req.get_header_value("Authorization"), now);
    };

    // Answers CORS preflights; the pre-routing handler has already added the headers, so an empty
    // 204 is enough.
    s.Options(R"(/v1/.*)",
              [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // The helpers are locals of routes(), which returns before requests arrive, so they are
    // captured by copy. The inner function may capture by reference because handle calls it before
    // returning.
    s.Get("/v1/health", [=, this](const httplib::Request&, httplib::Response& res) {
        handle(res, 200, [&] { return service_.health(); });
    });
    s.Post("/v1/players", [=, this](const httplib::Request& req, httplib::Response& res) {
        handle(res, 201, [&] {
            limited(signups_, req.remote_addr);
            return service_.sign_up(now_ms() / 1000);
        });
    });
    s.Post("/v1/sessions", [=, this](const httplib::Request& req, httplib::Response& res) {
        handle(res, 200, [&] {
            // Renewals and sign-ups draw on the same allowance for an address.
            limited(signups_, req.remote_addr);
            return service_.renew(parse_body(req), now_ms() / 1000);
        });
    });
    s.Post("/v1/tickets", [=, this](const httplib::Request& req, httplib::Response& res) {
        handle(res, 201, [&] {
            const std::int64_t now = now_ms() / 1000;
            // Authentication comes first because the ticket limit is keyed by player, not by
            // address.
            const std::string player = player_of(req, now);
            limited(tickets_, player);
            return service_.issue_ticket(player, parse_body(req), now);
        });
    });
    s.Post("/v1/runs", [=, this](const httplib::Request& req, httplib::Response& res) {
        handle(res, 200, [&] {
            const std::int64_t now = now_ms();
            const std::string player = player_of(req, now / 1000);
            limited(runs_, player);
            return service_.submit_run(player, parse_body(req), now);
        });
    });
    // Reading a board needs no authentication. A name with anything but lowercase letters doesn't
    // match the route and ends as a 404; an absent cursor arrives as an empty string.
    s.Get(R"(/v1/boards/([a-z]+)/top)",
          [=, this](const httplib::Request& req, httplib::Response& res) {
              handle(res, 200, [&] {
                  return service_.top(req.matches[1], number_param(req, "limit", 10),
                                      req.get_param_value("cursor"), now_ms() / 1000);
              });
          });
    s.Get(R"(/v1/boards/([a-z]+)/around/([0-9a-zA-Z]+))",
          [=, this](const httplib::Request& req, httplib::Response& res) {
              handle(res, 200, [&] {
                  return service_.around(req.matches[1], req.matches[2], number_param(req, "n", 5),
                                         now_ms() / 1000);
              });
          });
}

int HttpApi::bind() {
    // Port 0 lets the system pick a free port, which is why the bound port is returned. Both
    // failures come out as a value not above zero and become one exception.
    int port = config_.port == 0
                   ? server_->bind_to_any_port(config_.host)
                   : (server_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port));
    return port;
}

// Blocks until stop() is called, so stop() has to come from another thread.
void HttpApi::listen() {
    server_->listen_after_bind();
}

void HttpApi::stop() {
    server_->stop();
}

}  // namespace board
