// What the platform knows of the host application that embeds the game.
#pragma once

namespace engine::platform {

void* jniEnvironment();  // The JNIEnv* of the game's thread inside an Android activity (SDL's); nullptr elsewhere

}  // namespace engine::platform
