/*
 * Runs each host call through a short-lived JniBridge, preferring the environment given to
 * useJniEnvironment over the platform's own.
 */
#include "engine/platform/HostBridge.h"

#if defined(__ANDROID__) || defined(TORQAL_JNI_HOST)
#define TORQAL_HOST_HAS_JNI 1
#include "engine/platform/HostBridgeJni.h"
#include "engine/platform/HostEnvironment.h"
#endif

namespace engine::host {
namespace {
void* gEnvironment = nullptr;  // set by useJniEnvironment
}

void useJniEnvironment(void* env) { gEnvironment = env; }

bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature) {
#ifdef TORQAL_HOST_HAS_JNI
    // Looked up again on each call because a JNIEnv is valid only on its own thread.
    void* env = gEnvironment ? gEnvironment : platform::jniEnvironment();
    if (!env) return false;
    return JniBridge(static_cast<JNIEnv*>(env)).callStaticVoid(className, methodName, signature);
#else
    (void)className, (void)methodName, (void)signature;
    return false;  // no JNI on this build, so no host to call
#endif
}

}  // namespace engine::host
