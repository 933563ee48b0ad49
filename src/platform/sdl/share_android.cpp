// The Android share sheet, reached through JNI on the activity that hosts the game.
#include "platform/sdl/share_native.hpp"

#if defined(BF_SHARE_ANDROID)

#include <jni.h>

#include <SDL_system.h>

namespace platform {

// Builds a send intent holding the message as plain text, wraps it in a chooser and starts that
// from the game's activity. With no JNI environment or activity it returns without sharing, and
// the caller is not told.
void android_share(const std::string& message) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return;

    jclass intent_class = env->FindClass("android/content/Intent");
    jmethodID ctor = env->GetMethodID(intent_class, "<init>", "()V");
    jobject intent = env->NewObject(intent_class, ctor);

    // Reads the constant's value from the Intent class itself, so its text need not be repeated
    // here.
    auto static_text = [&](const char* name) {
        jfieldID id = env->GetStaticFieldID(intent_class, name, "Ljava/lang/String;");
        return static_cast<jstring>(env->GetStaticObjectField(intent_class, id));
    };
    jstring action_send = static_text("ACTION_SEND");
    jstring extra_text = static_text("EXTRA_TEXT");
    jstring text = env->NewStringUTF(message.c_str());
    jstring plain = env->NewStringUTF("text/plain");
    jstring title = env->NewStringUTF("Share");

    jmethodID set_action =
        env->GetMethodID(intent_class, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;");
    // putExtra has many overloads; the signature string picks the one taking two Strings, and must
    // match its return type too.
    jmethodID put_extra = env->GetMethodID(
        intent_class, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID set_type =
        env->GetMethodID(intent_class, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID create_chooser = env->GetStaticMethodID(
        intent_class, "createChooser",
        "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;");

    // Each setter returns the intent as a fresh local reference, dropped at once; the one in
    // intent stays valid.
    env->DeleteLocalRef(env->CallObjectMethod(intent, set_action, action_send));
    env->DeleteLocalRef(env->CallObjectMethod(intent, put_extra, extra_text, text));
    env->DeleteLocalRef(env->CallObjectMethod(intent, set_type, plain));
    jobject chooser = env->CallStaticObjectMethod(intent_class, create_chooser, intent, title);

    jclass activity_class = env->GetObjectClass(activity);
    jmethodID start_activity =
        env->GetMethodID(activity_class, "startActivity", "(Landroid/content/Intent;)V");
    env->CallVoidMethod(activity, start_activity, chooser);
    // A Java exception left pending would make most later JNI calls illegal, so a failed start is
    // cleared here and the game runs on.
    if (env->ExceptionCheck()) env->ExceptionClear();

    // Local references are freed by themselves only when native code returns to Java, so repeated
    // shares in a long-running game loop would pile them up. The activity is in the list because
    // SDL hands it out as a local reference the caller must delete. The casts give the braced list
    // one element type, which the loop needs.
    for (jobject ref :
         {static_cast<jobject>(chooser), static_cast<jobject>(activity_class),
          static_cast<jobject>(title), static_cast<jobject>(plain), static_cast<jobject>(text),
          static_cast<jobject>(extra_text), static_cast<jobject>(action_send), intent,
          static_cast<jobject>(intent_class), activity})
        env->DeleteLocalRef(ref);
}

}  // namespace platform

#endif
