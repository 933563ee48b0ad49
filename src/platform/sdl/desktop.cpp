#include "platform/sdl/desktop.hpp"

#include <SDL.h>

namespace platform {

void SdlDesktop::set_clipboard(std::string text) {
    SDL_SetClipboardText(text.c_str());
}

bool SdlDesktop::open_url(const std::string& url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    return web && SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace platform
