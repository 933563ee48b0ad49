#pragma once
// Sharing the invitation text: the device's share sheet where it has one (a phone's, a
// browser's), else the clipboard with a short toast.

#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "services/overlay.hpp"
#include "services/recording_desktop.hpp"
#include "services/settings.hpp"

namespace services {

// The separators before the iOS store link: the main menu's, and the level's and game-over
// screen's.
inline constexpr std::string_view kMenuSeparator = "  ";
inline constexpr std::string_view kPlainSeparator = "";

std::string share_message(const Settings& settings, std::string_view separator);

class Share {
public:
    static constexpr std::string_view kCopiedToast = "Copied to clipboard";

    Share(const engine::Log& log, Desktop& desktop, Overlay& overlay)
        : log_(log), desktop_(desktop), overlay_(overlay) {}

    void share(const std::string& message);

private:
    const engine::Log& log_;
    Desktop& desktop_;
    Overlay& overlay_;
};

}  // namespace services
