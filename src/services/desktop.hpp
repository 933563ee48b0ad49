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
};

// Keeps what was asked of it instead of doing it.
class RecordingDesktop : public Desktop {
public:
    void set_clipboard(std::string text) override { clipboard = std::move(text); }
    bool open_url(const std::string& url) override {
        opened.push_back(url);
        return open_succeeds;
    }

    std::string clipboard;
    std::vector<std::string> opened;
    bool open_succeeds = true;
};

}  // namespace services
