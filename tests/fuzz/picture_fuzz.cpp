// The picture header check on arbitrary bytes: a size it reports is always one the engine can
// allocate, and only a PNG signature can give one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "engine/platform/PictureHeader.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = -1, h = -1;
    pictures::Header header = pictures::readPngHeader(data, size, w, h);
    if (header == pictures::Header::Png) {
        FUZZ_REQUIRE(pictures::isSaneSize(w, h));
        FUZZ_REQUIRE(size >= pictures::kHeaderBytes);
        // Both sides fit a row offset and a whole picture of 32-bit pixels in memory.
        FUZZ_REQUIRE(static_cast<int64_t>(w) * h * 4 <= int64_t{1} << 30);
    } else {
        FUZZ_REQUIRE(w == 0 && h == 0);
    }
    if (header == pictures::Header::Other) FUZZ_REQUIRE(size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0);
    return 0;
}
