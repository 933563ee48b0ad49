#pragma once
// The phones' own share sheets, compiled only into the builds for those systems; the device's
// share_text hands the text to them.

#include <string>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if defined(__ANDROID__)
#define BF_SHARE_ANDROID 1
#elif defined(__APPLE__) && TARGET_OS_IOS
#define BF_SHARE_IOS 1
#endif

namespace platform {

#if defined(BF_SHARE_ANDROID)
// Opens the Android share sheet with the text.
void android_share(const std::string& message);
#endif

#if defined(BF_SHARE_IOS)
// Bindable from a button of the iOS build; hands the text to the app's native share code.
struct shareios {
    static void Sharesimpletext(const std::string& message);
};
#endif

}  // namespace platform
