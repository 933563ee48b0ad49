#pragma once
// The build's way to the online leaderboard: a thread with an HTTP client on desktop, the
// browser's fetch in a browser build. The build compiles the one that fits.

#include <memory>
#include <string>

#include "services/board_client.hpp"

namespace net {

// base: "http://host:port" or "https://host".
std::unique_ptr<services::HttpTransport> make_transport(const std::string& base);

}  // namespace net
