// A sprite sheet's property list on arbitrary bytes: a damaged sheet is reported, and every
// frame it accepts has a rectangle that fits the largest picture there can be.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/platform/PictureHeader.h"
#include "engine/assets/SpriteFrameCache.h"

using namespace engine;

namespace {

bool inPicture(float v) { return std::isfinite(v) && v >= 0 && v <= pictures::kMaxSide; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    frames::Sheet sheet = frames::parseSheet(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sheet.error.empty()) {
        FUZZ_REQUIRE(sheet.frames.empty());
        return 0;
    }
    FUZZ_REQUIRE(!sheet.picture.empty());
    for (const frames::SheetFrame& f : sheet.frames) {
        if (!f.valid) continue;
        const Rect& r = f.rect;
        FUZZ_REQUIRE(inPicture(r.origin.x) && inPicture(r.origin.y));
        FUZZ_REQUIRE(inPicture(r.size.width) && inPicture(r.size.height));
        FUZZ_REQUIRE(inPicture(r.maxX()) && inPicture(r.maxY()));
    }
    return 0;
}
