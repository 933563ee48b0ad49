#include "platform/sdl/desktop.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace platform {

bool program_on_path(const char* path, std::string_view program) {
    if (!path) return false;
    std::string_view dirs(path);
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            std::error_code ec;
            auto candidate = std::filesystem::path(dir) / program;
            auto perms = std::filesystem::status(candidate, ec).permissions();
            if (!ec && std::filesystem::is_regular_file(candidate, ec) &&
                (perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                          std::filesystem::perms::others_exec)) != std::filesystem::perms::none)
                return true;
        }
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

void SdlDesktop::set_clipboard(std::string text) {
    SDL_SetClipboardText(text.c_str());
}

bool SdlDesktop::open_url(const std::string& url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) return false;
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // SDL hands the link to xdg-open from a child process and reports success once that
    // child has started, launcher or not: without one the link would vanish as "opened".
    if (!program_on_path(std::getenv("PATH"), "xdg-open")) return false;
#endif
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace platform
