/*
 * Loads and saves the window settings as JSON. load() reads into a separate object and copies it
 * to the result only when every value has been accepted, so a bad file never leaves a mixture of
 * its values and the defaults. save() fills a temporary file first and then puts it in place of
 * the old one.
 */
#include "platform/sdl/prefs.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

namespace platform {

namespace {
// A window smaller than this cannot be used, larger than this is a broken file.
constexpr int kMinSide = 120, kMaxSide = 16384;

int side(const nlohmann::json& v, const char* key) {
    // A missing key or a value that is not a number throws here too, so both sides are required;
    // load() catches it.
    int s = v.at(key).get<int>();
    if (s < kMinSide || s > kMaxSide) throw std::out_of_range(std::string(key) + " out of range");
    return s;
}
}  // namespace

WindowPrefs WindowPrefs::load(const std::filesystem::path& file, const engine::Log& log) {
    WindowPrefs p;
    std::ifstream in(file);
    if (!in) return p;
    try {
        auto doc = nlohmann::json::parse(in);
        WindowPrefs read;
        read.width = side(doc, "width");
        read.height = side(doc, "height");
        // A position counts only as a pair: x without y leaves both unset.
        if (doc.contains("x") && doc.contains("y")) {
            read.x = doc.at("x").get<int>();
            read.y = doc.at("y").get<int>();
        }
        // An absent flag is false, but one of the wrong type throws and discards the size and
        // position as well.
        read.fullscreen = doc.value("fullscreen", false);
        read.muted = doc.value("muted", false);
        p = read;
    } catch (const std::exception& e) {
        log.write(file.string() + ": ignored, window settings are back to their defaults (" +
                  e.what() + ")");
    }
    return p;
}

void WindowPrefs::save(const std::filesystem::path& file, const engine::Log& log) const {
    nlohmann::json doc{
        {"width", width}, {"height", height}, {"fullscreen", fullscreen}, {"muted", muted}};
    if (x && y) {
        doc["x"] = *x;
        doc["y"] = *y;
    }
    // Written beside and renamed over, so a crash mid-write leaves the old file.
    auto temp = file;
    // Added to the full name, so the temporary file shares the target's directory and the rename
    // does not cross filesystems.
    temp += ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << doc.dump(2) << '\n';
        if (!out) {
            log.write(file.string() + ": cannot save the window settings");
            return;
        }
    }
    // With an error code the rename reports failure without throwing.
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) log.write(file.string() + ": cannot save the window settings (" + ec.message() + ")");
}

}  // namespace platform
