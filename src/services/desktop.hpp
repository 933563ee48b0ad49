#pragma once
// The few operating-system actions the services need. The SDL platform implements them with
// the system clipboard and browser; headless runs and tests use the recording one.

#include <string>
#include <vector>

namespace services {

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void set_clipboard(std::string text) = 0;
    // Hands the link to the system browser; false when the system refused it.
    virtual bool open_url(const std::string& url) = 0;
    // Hands the text to the system's own share function where the device has one (a
    // browser's share sheet); false where there is none, and the caller copies it instead.
    virtual bool share_text(const std::string&) { return false; }
};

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
