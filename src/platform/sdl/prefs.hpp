#pragma once
// The window's own settings, kept between runs in a small JSON file beside the store: size,
// place and fullscreen (and the mute switch of older versions, now kept in the store).
// Nothing here touches play.

#include <filesystem>
#include <optional>

#include "engine/log.hpp"

namespace platform {

struct WindowPrefs {
    int width = 450, height = 800;
    std::optional<int> x, y;  // unset: let the system place the window
    bool fullscreen = false;
    bool muted = false;

    // A missing file gives the defaults quietly; a broken one gives them with one log line.
    static WindowPrefs load(const std::filesystem::path& file, const engine::Log& log);
    // Best effort: a failure to write writes one log line and loses only these settings.
    void save(const std::filesystem::path& file, const engine::Log& log) const;
};

}  // namespace platform
