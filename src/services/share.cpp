#include "services/share.hpp"

#include "services/log_text.hpp"
#include "services/share_native.hpp"

namespace services {

std::string share_message(const Settings& settings, std::string_view separator) {
    return "Download " + settings.product_name + " now from google play store " +
           settings.android_store_link + " or from app store" + std::string(separator) +
           settings.ios_store_link;
}

void Share::share(const std::string& message) {
#if defined(BF_SHARE_ANDROID)
    log_.write("share: message=" + log_quoted(message) + " -> share sheet");
    android_share(message);
#elif defined(BF_SHARE_IOS)
    log_.write("share: message=" + log_quoted(message) + " -> native share");
    shareios::Sharesimpletext(message);
#else
    if (desktop_.share_text(message)) {
        log_.write("share: message=" + log_quoted(message) + " -> system share");
        return;
    }
    log_.write("share: message=" + log_quoted(message) + " -> clipboard");
    desktop_.set_clipboard(message);
    overlay_.show_toast(std::string(kCopiedToast));
#endif
}

}  // namespace services
