// The char-map glyph grid on arbitrary numbers (picture sizes as raw floats, NaN and infinity
// included; any glyph size and first character): a glyph it finds lies inside the picture.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "engine/text/Labels.h"

using namespace engine;

namespace {

template <typename T>
T take(const uint8_t*& data, size_t& size) {
    T v{};
    size_t n = size < sizeof v ? size : sizeof v;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Size picture{take<float>(data, size), take<float>(data, size)};
    int gw = take<int32_t>(data, size), gh = take<int32_t>(data, size), first = take<int32_t>(data, size);
    // The characters given, or character 0 when no byte is left for one.
    do {
        unsigned char c = size ? take<unsigned char>(data, size) : 0;
        Rect r;
        if (!glyphCell(picture, gw, gh, first, c, r)) continue;
        FUZZ_REQUIRE(gw > 0 && gh > 0);
        FUZZ_REQUIRE(r.size.width == static_cast<float>(gw) && r.size.height == static_cast<float>(gh));
        FUZZ_REQUIRE(r.origin.x >= 0 && r.origin.y >= 0);
        FUZZ_REQUIRE(r.maxX() <= std::floor(picture.width) && r.maxY() <= std::floor(picture.height));
    } while (size > 0);
    return 0;
}
