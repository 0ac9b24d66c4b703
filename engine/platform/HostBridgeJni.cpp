// Built where a JNI header is at hand: Android, and the desktop's JVM test of the bridge.
#if defined(__ANDROID__) || defined(TORQAL_JNI_HOST)

#include "engine/platform/HostBridgeJni.h"

#include "engine/base/Log.h"

namespace engine::host {

// The game's thread never returns to Java, so every local reference made here is deleted here:
// Android allows only a few hundred of them at once.

std::string JniBridge::describe(jthrowable error) {
    // Fallback text, returned when toString is not found, throws or gives null.
    std::string text = "a Java exception";
    jclass cls = env_->GetObjectClass(error);
    jmethodID toString = cls ? env_->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto s = static_cast<jstring>(env_->CallObjectMethod(error, toString));
        // The exception check comes first: reading the string with an exception pending is not
        // allowed in JNI.
        if (!env_->ExceptionCheck() && s) {
            if (const char* chars = env_->GetStringUTFChars(s, nullptr)) {
                text = chars;
                env_->ReleaseStringUTFChars(s, chars);
            }
        }
        if (s) env_->DeleteLocalRef(s);
    }
    env_->ExceptionClear();  // toString itself may have thrown
    if (cls) env_->DeleteLocalRef(cls);
    return text;
}

std::optional<std::string> JniBridge::takeException() {
    jthrowable error = env_->ExceptionOccurred();
    if (!error) return std::nullopt;
    // Clear before describe, which makes JNI calls that are illegal while an exception is pending.
    // The local reference keeps the error object alive until it is deleted below.
    env_->ExceptionClear();
    std::string text = describe(error);
    env_->DeleteLocalRef(error);
    return text;
}

bool JniBridge::call(jclass cls, const char* method, const char* signature, const std::string& where) {
    jmethodID id = env_->GetStaticMethodID(cls, method, signature);
    if (!id) {
        // A failed lookup leaves a Java error pending; taking it both clears it and supplies the
        // reason for the log.
        std::optional<std::string> why = takeException();
        log::writef("host: no static method %s%s%s (%s)", method, signature, where.c_str(),
                    why ? why->c_str() : "not found");
        return false;
    }
    // Nothing is passed and no result is read, so the signature has to be "()V"; a lookup that
    // succeeds does not prove that.
    env_->CallStaticVoidMethod(cls, id);
    // A void call has no result to test, so a pending exception is the only sign of failure.
    if (std::optional<std::string> thrown = takeException()) {
        log::writef("host: %s threw %s", method, thrown->c_str());
        return false;
    }
    return true;
}

bool JniBridge::callStaticVoid(jclass cls, const char* method, const char* signature) {
    if (!env_ || !cls || !method || !signature) return false;
    // An exception left by earlier code would make the lookup illegal and look like this call's
    // own failure, so it is logged, cleared and the call goes ahead.
    if (std::optional<std::string> stale = takeException())
        log::writef("host: cleared a pending %s", stale->c_str());
    // The class reference stays the caller's and is not deleted here.
    return call(cls, method, signature, "");
}

bool JniBridge::callStaticVoid(const char* className, const char* method, const char* signature) {
    if (!env_ || !className || !method || !signature) return false;
    if (std::optional<std::string> stale = takeException())
        log::writef("host: cleared a pending %s", stale->c_str());
    jclass cls = env_->FindClass(className);
    if (!cls) {
        std::optional<std::string> why = takeException();
        log::writef("host: no class %s (%s)", className, why ? why->c_str() : "not found");
        return false;
    }
    // Keep the result so the class reference is deleted on success and failure alike.
    bool ok = call(cls, method, signature, std::string(" in ") + className);
    env_->DeleteLocalRef(cls);
    return ok;
}

}  // namespace engine::host

#endif
