// The JNI half of the host bridge: static method calls into the host's Java classes, given a
// JNI environment. Android builds use it with the activity's environment; the desktop builds it
// only for its test against a real JVM (where TORQAL_JNI_HOST is defined).
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace engine::host {

class JniBridge {
public:
    explicit JniBridge(JNIEnv* env) : env_(env) {}

    // Find the class by its JNI name ("org/torqal/game/AppActivity") and call a static method
    // without arguments. False, with one log line, when the class or method is missing or the
    // call threw; no Java exception is left pending either way.
    bool callStaticVoid(const char* className, const char* method, const char* signature);
    bool callStaticVoid(jclass cls, const char* method, const char* signature);  // The same on a class in hand

private:
    std::optional<std::string> takeException();   // The pending exception's text, now cleared
    std::string describe(jthrowable error);        // toString() of an exception, safely
    bool call(jclass cls, const char* method, const char* signature, const std::string& where);

    JNIEnv* env_;
};

}  // namespace engine::host
