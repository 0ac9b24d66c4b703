#include "engine/base/HostBridge.h"

namespace engine::host {

bool callStaticVoidMethod(const char*, const char*, const char*) {
    return false;  // no host on the desktop; an Android build supplies its JNI version of this file
}

}  // namespace engine::host
