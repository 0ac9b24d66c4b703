// Calls into the host application that embeds the game (the Android activity). A desktop
// build has no host: every lookup fails, and the caller logs it.
#pragma once

namespace engine::host {

// Look up a static method by class, name and signature and call it without arguments.
// Returns false when the host or the method is not there, or the call threw.
bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature);

// Call through this JNI environment (a JNIEnv*) instead of the platform's own; nullptr goes back
// to the platform's (Android: the activity's thread, elsewhere none).
void useJniEnvironment(void* env);

}  // namespace engine::host
