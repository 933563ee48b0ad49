/*
 * Turns the command line's words into an Options, or throws std::invalid_argument at the first one
 * it cannot accept. parse_options walks the words once, and an option that takes a value pulls the
 * next word through a lambda that moves the same index on. Numbers go through whole_number, which
 * checks their form and range. Rules that involve two options wait until the walk is over, so the
 * order in which they were typed does not matter.
 */
#include "app/options.hpp"

#include <stdexcept>

#include "engine/portable.hpp"

namespace app {

namespace {
// Requires the number to end where the text ends, so "12x" is refused although it starts well, as
// is an empty text. One message covers bad form and bad range alike, and both bounds are allowed.
template <class T>
T whole_number(const std::string& option, const std::string& text, T min, T max) {
    T v{};
    auto [end, ec] = engine::portable::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw std::invalid_argument(option + ": expected a whole number from " +
                                    std::to_string(min) + " to " + std::to_string(max) +
                                    ", got \"" + text + "\"");
    return v;
}
// "WxH", each side a whole number of pixels the window may have.
void window_size(const std::string& text, Options& o) {
    constexpr int kMin = 90, kMax = 8192;
    std::size_t x = text.find('x');
    // whole_number's message would show just the one side, so it is caught and replaced by one
    // that quotes the whole argument.
    auto side = [&](const std::string& part) {
        try {
            return whole_number<int>("--size", part, kMin, kMax);
        } catch (const std::invalid_argument&) {
            throw std::invalid_argument("--size: expected WIDTHxHEIGHT, each from " +
                                        std::to_string(kMin) + " to " + std::to_string(kMax) +
                                        " pixels, got \"" + text + "\"");
        }
    };
    // Without an x the empty side throws here. Otherwise x + 1 would wrap from npos to 0 and "720"
    // would be read twice, as 720x720.
    if (x == std::string::npos) side("");
    o.width = side(text.substr(0, x));
    // A second x is left in this part: "720x1280x2" gives "1280x2", which whole_number refuses.
    o.height = side(text.substr(x + 1));
}
}  // namespace

// The 46 hours are 10000000 frames at the default 60 a second, about 166667 seconds.
const char* usage() {
    return "usage: bouncefire [--headless] [--script FILE|-] [--store FILE] [--seed N]\n"
           "                  [--log FILE] [--data DIR] [--fps N] [--screenshot FILE.png]\n"
           "                  [--size WxH] [--record FILE] [--monkey EVENTS] [--verbose]\n"
           "                  [--board URL|off]   the online leaderboard (off: the local one)\n"
           "       bouncefire --check [--data DIR]   check every scene and template file\n"
           "A script's lines are at most 4096 bytes long, and one frames or seconds command\n"
           "runs at most 10000000 frames (46 hours of play; minutes of waiting headless).\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Stepping i here makes the loop's own ++i pass over the value. The reference a stays
        // bound to the option's word, so messages still name the option.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw std::invalid_argument(a + ": expected a value after it");
            return args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check")
            o.check = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--store")
            o.store = value();
        else if (a == "--seed") {
            o.seed = whole_number<std::uint64_t>(a, value(), 0, UINT64_MAX);
            o.seed_given = true;
        } else if (a == "--script")
            o.script = value();
        else if (a == "--log")
            o.log = value();
        else if (a == "--data")
            o.data = value();
        else if (a == "--fps")
            o.fps = whole_number<int>(a, value(), 1, 1000);
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--size") {
            window_size(value(), o);
            o.size_given = true;
        } else if (a == "--record")
            o.record = value();
        else if (a == "--board") {
            o.board = value();
            // rfind from position 0 can match just at the start, so this tests the prefix.
            if (*o.board != "off" && o.board->rfind("http://", 0) != 0 &&
                o.board->rfind("https://", 0) != 0)
                throw std::invalid_argument("--board: expected http://HOST:PORT or off, got \"" +
                                            *o.board + "\"");
        } else if (a == "--monkey")
            o.monkey = whole_number<long>(a, value(), 1, 1'000'000'000);
        else
            throw std::invalid_argument(a + ": unknown option");
    }
    if (o.monkey && !o.headless)
        throw std::invalid_argument("--monkey: plays without a window, so it needs --headless");
    if (o.monkey && o.board && *o.board != "off")
        throw std::invalid_argument("--monkey: plays offline, so it takes no --board");
    if (o.monkey && o.script)
        throw std::invalid_argument("--monkey: plays its own events, so it takes no --script");
    if (o.monkey && o.record)
        throw std::invalid_argument(
            "--record: records a script or a player, not --monkey's events");
    if (o.headless && o.screenshot)
        throw std::invalid_argument("--screenshot: renders a picture, so it cannot be --headless");
    // size_given decides, not the numbers, so asking for the default 720x1280 without --screenshot
    // is refused as well.
    if (o.size_given && !o.screenshot)
        throw std::invalid_argument("--size: sets the size of a --screenshot picture");
    return o;
}

}  // namespace app
