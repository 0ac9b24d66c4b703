// Calls into the host application that embeds the game (the Android activity). A desktop
// build has no host: every lookup fails, and the caller logs it.
#pragma once

namespace engine::host {

// Look up a static method by class, name and signature and call it without arguments.
// Returns false when the host or the method is not there.
bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature);

}  // namespace engine::host
