// What a picture file's first bytes say about it, read without decoding, and the bounds every
// picture size must keep: a header claiming more than kMaxSide on a side is a damaged picture.
#pragma once

#include <cstddef>

namespace engine::pictures {

inline constexpr int kMaxSide = 16384;       // Largest width or height of a picture we accept
inline constexpr size_t kHeaderBytes = 24;   // Bytes of a PNG up to the end of its size fields

enum class Header {
    Png,      // a PNG header with a sane size
    Damaged,  // a PNG signature, but a header that is cut short, malformed or of an absurd size
    Other,    // not a PNG: another format, to be asked of the decoder
};

Header readPngHeader(const unsigned char* bytes, size_t count, int& w, int& h);  // Size from a PNG's IHDR
bool isSaneSize(long long w, long long h);                                      // Both sides in 1..kMaxSide

}  // namespace engine::pictures
