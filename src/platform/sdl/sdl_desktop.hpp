#pragma once
// The system clipboard, browser and share sheet (a phone's); in the browser build, the page's.

#include <string_view>

#include "engine/desktop.hpp"

namespace platform {

// Whether an executable file of that name sits in one of the colon-separated folders of path
// (a PATH value; null means none).
bool program_on_path(const char* path, std::string_view program);

class SdlDesktop : public engine::Desktop {
public:
    void set_clipboard(std::string text) override;
    // Only web links are handed to the system: a link from a data file must not open local
    // files or start other programs.
    bool open_url(const std::string& url) override;
    // The phone's or the browser's share sheet; the desktop has none.
    bool share_text(const std::string& text) override;
};

}  // namespace platform
