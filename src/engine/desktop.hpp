#pragma once
// The few operating-system actions a game may ask of its front end. A desktop front end uses
// the system clipboard and browser; headless runs and tests record what was asked.

#include <string>

namespace engine {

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

}  // namespace engine
