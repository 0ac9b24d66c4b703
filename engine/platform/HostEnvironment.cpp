#include "engine/platform/HostEnvironment.h"

#if defined(__ANDROID__)
#include <SDL_system.h>
#endif

namespace engine::platform {

void* jniEnvironment() {
#if defined(__ANDROID__)
    return SDL_AndroidGetJNIEnv();  // attaches the calling thread to the JVM when needed
#else
    return nullptr;
#endif
}

}  // namespace engine::platform
