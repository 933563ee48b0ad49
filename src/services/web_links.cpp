/*
 * Decides whether a link may leave the game and hands it to the desktop. open() tests the link as
 * given, lowers its scheme, then logs what became of it; a refused link never reaches the desktop
 * and shows no toast.
 */
#include "services/web_links.hpp"

#include <algorithm>
#include <cctype>

#include "services/log_text.hpp"

namespace services {

namespace {

// The prefix must be lower case already: only the text's side is folded.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

}  // namespace

bool is_web_link(std::string_view url) {
    std::string_view rest;
    if (starts_with_nocase(url, "https://"))
        rest = url.substr(8);
    else if (starts_with_nocase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    bool safe = std::all_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
    // The host ends at the first slash, question mark or hash, or runs to the end. A third slash
    // right after the scheme leaves it empty, which is refused.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return safe && !host.empty();
}

std::string with_lower_scheme(std::string_view url) {
    std::string out(url);
    // With no colon, end is npos and the size test alone stops the loop.
    std::size_t end = out.find(':');
    for (std::size_t i = 0; i < end && i < out.size(); ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

bool Links::open(const std::string& url) {
    if (!is_web_link(url)) {
        log_.write("links: open url=" + log_quoted(url) + " refused: not an http or https link");
        return false;
    }
    // Schemes are case-blind, but launchers are not all: hand over the lower-case form.
    const std::string link = with_lower_scheme(url);
    bool opened = desktop_.open_url(link);
    log_.write("links: open url=" + log_quoted(link) +
               (opened ? " opened" : " failed: the system did not open it"));
    if (!opened) overlay_.show_toast(std::string(kFailedToast));
    return opened;
}

}  // namespace services
