/*
 * Gives the engine the clipboard, web links and text sharing, with one set of method bodies chosen
 * at compile time: JavaScript run in the page for a browser build, SDL and the phones' share
 * functions elsewhere. Links must pass a scheme check before they leave the program, and on a Unix
 * desktop a search of PATH must also find the launcher. The methods keep no state between calls.
 */
#include "platform/sdl/sdl_desktop.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/sdl/share_native.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

bool program_on_path(const char* path, std::string_view program) {
    if (!path) return false;
    std::string_view dirs(path);
    while (true) {
        // For "/usr/bin::/bin" the rounds test /usr/bin, skip the empty entry and test /bin; with
        // no colon left, substr takes the whole rest and the search then ends.
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            // The error_code overloads keep a missing or unreadable folder from throwing; it
            // counts as no match and the search goes on.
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

#ifdef __EMSCRIPTEN__
// clang-format off
namespace {
bool starts_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
bool web_link(std::string_view url) {
    return starts_nocase(url, "https://") || starts_nocase(url, "http://");
}
}  // namespace

// In a browser tab: the page's clipboard, its share sheet and a new tab that cannot reach back
// into the game's page.

void SdlDesktop::set_clipboard(std::string text) {
    // The browser writes asynchronously, so a refusal arrives later and is swallowed by the empty
    // catch.
    EM_ASM(
        {
            const text = UTF8ToString($0);
            if (navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(text).catch(function() {});
        },
        text.c_str());
}

bool SdlDesktop::open_url(const std::string& url) {
    if (!web_link(url)) return false;
    // With noopener the page gets no window handle back, so true means the link passed the check,
    // not that a tab appeared.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    return true;
}

bool SdlDesktop::share_text(const std::string& text) {
    return EM_ASM_INT(
        {
            if (!navigator.share) return 0;
            navigator.share({text : UTF8ToString($0)}).catch(function() {});
            return 1;
        },
        text.c_str());
}

// clang-format on
#else

void SdlDesktop::set_clipboard(std::string text) {
    SDL_SetClipboardText(text.c_str());
}

bool SdlDesktop::open_url(const std::string& url) {
    // rfind from position 0 can match only at the very start, so the rest of a long string is not
    // searched.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) return false;
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // SDL hands the link to xdg-open from a child process and reports success once that
    // child has started, launcher or not: without one the link would vanish as "opened".
    if (!program_on_path(std::getenv("PATH"), "xdg-open")) return false;
#endif
    return SDL_OpenURL(url.c_str()) == 0;
}

#if defined(BF_SHARE_ANDROID)
bool SdlDesktop::share_text(const std::string& text) {
    // android_share reports nothing back, so true means only that the text was handed over.
    android_share(text);
    return true;
}
#elif defined(BF_SHARE_IOS)
bool SdlDesktop::share_text(const std::string& text) {
    shareios::Sharesimpletext(text);
    return true;
}
#else
bool SdlDesktop::share_text(const std::string&) {
    return false;
}
#endif

#endif

}  // namespace platform
