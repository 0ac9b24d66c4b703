// A PNG encoder tuned for speed: screenshots are taken often by scripts and must not stall a
// frame. Rows are stored with the "up" filter and deflated at zlib's fastest level, in bands
// side by side on several threads, which keeps a game picture small while costing a few
// milliseconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::png {

// Encode 32-bit pixels 0xAARRGGBB (rows of `pitch` bytes, top row first) as an RGBA PNG.
std::vector<uint8_t> encodeArgb(const uint32_t* pixels, int w, int h, int pitch);

// encodeArgb written to a file; false (and `error` set) when the file cannot be written.
bool writeArgb(const std::string& path, const uint32_t* pixels, int w, int h, int pitch, std::string& error);

}  // namespace engine::png
