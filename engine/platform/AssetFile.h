// Reading asset files: the one place where the engine opens a picture, sheet, font or sound.
// Everything goes through SDL_RWops, so the same calls read the asset root on the desktop and
// the package's own assets inside an Android APK (a relative path there names an APK asset).
// Memory files can be mounted in front of both, for tests and for builds that embed assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_RWops;  // Only engine/platform and engine/audio call open()

namespace engine::assetfile {

constexpr int64_t kMaxBytes = int64_t(256) << 20;  // read() refuses anything larger (256 MiB)

bool exists(const std::string& path);                  // A readable file (not a folder) at path
bool read(const std::string& path, std::vector<uint8_t>& bytes,
          std::string& error);                         // The whole file; false with a reason in error
SDL_RWops* open(const std::string& path);              // A read stream (caller closes it, or hands it to SDL_image/mixer/ttf); nullptr when none
void mount(const std::string& path, std::vector<uint8_t> bytes);  // A memory file at path, found before the file system
void unmountAll();                                     // Forget every mounted file (their bytes stay valid for streams already open)

}  // namespace engine::assetfile
