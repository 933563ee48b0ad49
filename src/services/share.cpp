#include "services/share.hpp"

#include "services/log_text.hpp"

namespace services {

// A store link that is not set is left out with its words, so the text never ends in a
// promise with no address.
std::string share_message(const Settings& settings, std::string_view separator) {
    std::string message = "Download " + settings.product_name + " now";
    const bool android = !settings.android_store_link.empty();
    if (android) message += " from google play store " + settings.android_store_link;
    if (!settings.ios_store_link.empty())
        message += (android ? " or from app store" : " from app store") + std::string(separator) +
                   settings.ios_store_link;
    return message;
}

void Share::share(const std::string& message) {
    if (desktop_.share_text(message)) {
        log_.write("share: message=" + log_quoted(message) + " -> system share");
        return;
    }
    log_.write("share: message=" + log_quoted(message) + " -> clipboard");
    desktop_.set_clipboard(message);
    overlay_.show_toast(std::string(kCopiedToast));
}

}  // namespace services
