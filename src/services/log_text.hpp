#pragma once
// Log lines quote values that come from outside (links, messages, file contents): a quoted
// value can never forge a second line or hide where it ends.

#include <string>
#include <string_view>

namespace services {

// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string log_quoted(std::string_view text);

}  // namespace services
