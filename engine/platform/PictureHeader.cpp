/*
 * Tests the signature, then the IHDR chunk, then the size, and sets w and h above 0 only when all
 * three pass.
 */
#include "engine/platform/PictureHeader.h"

#include <cstdint>
#include <cstring>

namespace engine::pictures {
namespace {

uint32_t readBE32(const unsigned char* p) {
    // Each byte is widened before its shift; bytes 00 00 04 70 give 1136.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

Header readPngHeader(const unsigned char* bytes, size_t count, int& w, int& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    w = h = 0;
    if (count < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return Header::Other;
    // The first chunk must be IHDR, 13 bytes long.
    if (count < kHeaderBytes || readBE32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return Header::Damaged;
    uint32_t pw = readBE32(bytes + 16), ph = readBE32(bytes + 20);
    if (!isSaneSize(pw, ph)) return Header::Damaged;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return Header::Png;
}

// long long holds every uint32_t, so a claimed side of 4294967295 stays large and fails here
// instead of becoming -1.
bool isSaneSize(long long w, long long h) { return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide; }

}  // namespace engine::pictures
