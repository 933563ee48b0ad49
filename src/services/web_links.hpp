#pragma once
// Opening links in the system browser. Only web links leave the game: anything else a scene
// or a settings file might carry (script, file, mail or custom schemes) is refused.

#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "services/overlay.hpp"
#include "services/recording_desktop.hpp"

namespace services {

// An http:// or https:// link (scheme in any case) with a host, and no spaces or control
// characters that a browser or launcher could read differently.
bool is_web_link(std::string_view url);

// The link with its scheme in lower case, the form every launcher understands.
std::string with_lower_scheme(std::string_view url);

class Links {
public:
    static constexpr std::string_view kFailedToast = "Could not open the link";

    Links(const engine::Log& log, Desktop& desktop, Overlay& overlay)
        : log_(log), desktop_(desktop), overlay_(overlay) {}

    // True when the browser took the link. False when it was refused, or when the system
    // could not open it: then the player also sees a short toast.
    bool open(const std::string& url);

private:
    const engine::Log& log_;
    Desktop& desktop_;
    Overlay& overlay_;
};

}  // namespace services
