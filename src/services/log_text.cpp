/*
 * Escapes text byte by byte into a quoted log value; a newline becomes \x0a.
 */
#include "services/log_text.hpp"

#include <cstdio>

namespace services {

std::string log_quoted(std::string_view text) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up don't test below 0x20 and get escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace services
