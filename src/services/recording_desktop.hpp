#pragma once
// The operating-system actions the services use, and a recording stand-in for headless runs
// and tests.

#include <string>
#include <vector>

#include "engine/desktop.hpp"

namespace services {

using Desktop = engine::Desktop;

// Keeps what was asked of it instead of doing it.
class RecordingDesktop : public Desktop {
public:
    void set_clipboard(std::string text) override { clipboard = std::move(text); }
    bool open_url(const std::string& url) override {
        opened.push_back(url);
        return open_succeeds;
    }
    bool share_text(const std::string& text) override {
        if (can_share) shared.push_back(text);
        return can_share;
    }

    std::string clipboard;
    std::vector<std::string> opened;
    bool open_succeeds = true;
    bool can_share = false;  // as a browser with a share sheet
    std::vector<std::string> shared;
};

}  // namespace services
