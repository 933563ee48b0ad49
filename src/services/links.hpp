#pragma once
// Opening links in the system browser. Only web links leave the game: anything else a scene
// or a settings file might carry (script, file, mail or custom schemes) is refused.

#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "services/desktop.hpp"

namespace services {

// An http:// or https:// link (scheme in any case) with a host, and no spaces or control
// characters that a browser or launcher could read differently.
bool is_web_link(std::string_view url);

class Links {
public:
    Links(const engine::Log& log, Desktop& desktop) : log_(log), desktop_(desktop) {}

    // True when the browser took the link; false when it was refused or the system failed.
    bool open(const std::string& url);

private:
    const engine::Log& log_;
    Desktop& desktop_;
};

}  // namespace services
