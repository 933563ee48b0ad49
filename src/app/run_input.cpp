/*
 * Decides whether a console line is one that counts as player input and how many game frames it
 * stands for. The line is split into words first, then matched by command and exact word count,
 * with the arguments handed to small checkers. No state is kept between calls, and a line that
 * fits no form ends as -1.
 */
#include "app/run_input.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/physics.hpp"
#include "engine/portable.hpp"

namespace app {

namespace {

// The console refuses the same, but a line should already be one the window writes.
bool coordinate(std::string_view w) {
    if (w.empty() || w.size() > 24) return false;
    // The character test shuts out words such as "inf" and "nan" before the parser sees them.
    for (char c : w)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
              c == 'e' || c == 'E'))
            return false;
    float v = 0;
    auto [end, ec] = engine::portable::from_chars(w.data(), w.data() + w.size(), v);
    // Comparing the end refuses leftovers: "1.5-2" passes the character test, but parsing stops
    // after 1.5.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(v) &&
           std::fabs(v) <= engine::kMaxCoordinate;
}

bool count_of(std::string_view w, long max, long& out) {
    // Nine digits reach at most 999999999, which fits even a 32-bit long, so parsing can't
    // overflow. With signs refused below, the count is never negative; 0 is accepted.
    if (w.empty() || w.size() > 9) return false;
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && out <= max;
}

bool object_name(std::string_view w) {
    if (w.empty() || w.size() > 64) return false;
    for (char c : w)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

// The words are views into the line, so the caller's text must outlive them.
std::vector<std::string_view> line_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave i equal to start, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

long input_frames(const std::vector<std::string_view>& w, long max) {
    if (w.empty()) return -1;
    const std::string_view cmd = w[0];
    long n = 0;
    if ((cmd == "press" || cmd == "move") && w.size() == 3 && coordinate(w[1]) && coordinate(w[2]))
        return 0;
    if (cmd == "release" && w.size() == 1) return 0;
    if (cmd == "frames" && w.size() == 2 && count_of(w[1], max, n)) return n;
    if (cmd == "click" && w.size() == 2 && object_name(w[1])) return 2;
    if (cmd == "key" && w.size() == 2 && (w[1] == "escape" || w[1] == "m")) return 0;
    if (cmd == "call" && w.size() == 2 && w[1] == "levelhandler.pushbutton") return 0;
    return -1;
}

}  // namespace app
