// The iOS share call: the app's native side provides _TAG_Sharesimpletext.
#include "platform/sdl/share_native.hpp"

#if defined(BF_SHARE_IOS)

extern "C" void _TAG_Sharesimpletext(const char* message);

namespace platform {

void shareios::Sharesimpletext(const std::string& message) {
    _TAG_Sharesimpletext(message.c_str());
}

}  // namespace platform

#endif
