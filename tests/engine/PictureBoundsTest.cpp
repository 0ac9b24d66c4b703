// Pictures, glyph grids and sheet frames whose numbers are damaged or absurd: each is bounded,
// logged once and drawn as a small placeholder, never trusted with an allocation or an index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/PictureHeader.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/text/Labels.h"

#include "TestFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Feeds damaged or extreme numbers to the code that reads picture headers, loads textures, makes
// placeholders, cuts glyph cells and parses sprite sheets, and checks the limits at which each
// gives up. Picture bytes are built in memory, with numbers written highest byte first as PNG
// stores them, and go either straight to the header reader or through a temporary file to the
// texture cache. The fixture serves the tests that need graphics, files or the log, while plain
// tests call functions that work on their arguments alone. Most tables pair the last accepted
// value with the first refused one, so a moved limit shows up at once.
void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The first 33 bytes of a PNG (signature and IHDR chunk) claiming w x h, and nothing after:
// its header reads, its pixels cannot be decoded.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h, uint32_t ihdrLength = 13, const char* type = "IHDR") {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is only a claim: the bytes that follow stay the same whatever it says, 8 + 4 + 4
    // + 8 + 9 = 33 in total. That way a case can spoil one field and leave the rest good.
    putBE32(png, ihdrLength);
    // Copies exactly four characters, so type must have at least that many.
    png.insert(png.end(), type, type + 4);
    putBE32(png, w);
    putBE32(png, h);
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, ..., a CRC we never check
    return png;
}

class PictureBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::openHeadless());
        log::setCapture(true);
        // Throws away lines captured earlier, so that a test counts only its own.
        log::takeCaptured();
        // The process id and the test name keep runs going on at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               ("torqal-bounds-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The caches outlive a test, so they are emptied here to keep pictures and frames of this
        // directory from turning up in the next one.
        textures::clear();
        frames::clear();
        log::setCapture(false);
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return writeTestFile(dir_, name, bytes);
    }
    fs::path dir_;
};

}  // namespace

TEST(PictureHeader, SizesAreReadOnlyWithinTheBounds) {
    // Both sides must lie between 1 and 16384, ends included. Damaged means the full PNG signature
    // is there but what follows cannot be used; Other means the signature itself is absent or cut
    // short. 0x80000000 is in the table because it would turn negative if put into an int before
    // the check.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        pictures::Header want;
        int w, h;
    } cases[] = {
        {"ordinary", pngHeader(300, 200), pictures::Header::Png, 300, 200},
        {"largest side", pngHeader(16384, 16384), pictures::Header::Png, 16384, 16384},
        {"one past on the width", pngHeader(16385, 1), pictures::Header::Damaged, 0, 0},
        {"one past on the height", pngHeader(1, 16385), pictures::Header::Damaged, 0, 0},
        {"the crashing 23200", pngHeader(23200, 23200), pictures::Header::Damaged, 0, 0},
        {"negative as int", pngHeader(0x80000000u, 10), pictures::Header::Damaged, 0, 0},
        {"all ones", pngHeader(0xffffffffu, 0xffffffffu), pictures::Header::Damaged, 0, 0},
        {"zero width", pngHeader(0, 10), pictures::Header::Damaged, 0, 0},
        {"IHDR of a wrong length", pngHeader(10, 10, 0x7fffffff), pictures::Header::Damaged, 0, 0},
        {"first chunk not IHDR", pngHeader(10, 10, 13, "IDAT"), pictures::Header::Damaged, 0, 0},
        {"cut inside IHDR", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I'},
         pictures::Header::Damaged, 0, 0},
        {"cut inside the signature", {0x89, 'P', 'N'}, pictures::Header::Other, 0, 0},
        {"another format", {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0}, pictures::Header::Other, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that the reader sets both sizes to 0 itself when it refuses a
        // header.
        int w = -1, h = -1;
        EXPECT_EQ(pictures::readPngHeader(c.bytes.data(), c.bytes.size(), w, h), c.want);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(PictureBoundsTest, HugeOrUndecodablePicturesBecomeSmallPlaceholdersLoggedOnce) {
    // The first two are refused on their header, so their size is the placeholder's from the
    // start. The third is exactly at the limit, so its claimed size is believed until the pixels
    // are needed.
    struct Case {
        const char* name;
        uint32_t w, h;
        Size sizeBeforeDrawing;  // what layouts see from the header
    } cases[] = {
        {"huge.png", 23200, 23200, {textures::kPlaceholderSize, textures::kPlaceholderSize}},
        {"wide.png", 100000, 2, {textures::kPlaceholderSize, textures::kPlaceholderSize}},
        {"cut.png", 16384, 16384, {16384, 16384}},  // a sane header over missing pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeFile(c.name, pngHeader(c.w, c.h));
        auto picture = textures::get(path);
        EXPECT_EQ(picture->size(), c.sizeBeforeDrawing);
        // Asking for the texture is what brings the missing pixels to light, so the size from the
        // header has to be checked before this call.
        Texture* texture = picture->texture();
        ASSERT_NE(texture, nullptr);
        int tw = 0, th = 0;
        gfx::textureSize(texture, tw, th);
        EXPECT_EQ(tw, static_cast<int>(textures::kPlaceholderSize));
        EXPECT_EQ(th, static_cast<int>(textures::kPlaceholderSize));
        EXPECT_TRUE(picture->isMissing());
        // From the first draw on, its size is that of the placeholder drawn for it.
        EXPECT_EQ(picture->size(), Size(textures::kPlaceholderSize, textures::kPlaceholderSize));
        // Asks again on purpose: a picture already found broken must not be logged a second time.
        picture->texture();
        picture->size();
        // Counts the lines that begin with the message for this very path; rfind from position 0
        // matches at the start only.
        int mentions = 0;
        for (const std::string& line : log::takeCaptured())
            mentions += line.rfind("broken picture: " + path, 0) == 0;
        EXPECT_EQ(mentions, 1);
    }
}

TEST_F(PictureBoundsTest, PlaceholdersAskedForAbsurdSizesStaySmall) {
    struct Case {
        // Each side is held between 1 and 1024 on its own, without keeping the proportions: the
        // largest int by 3 becomes 1024 x 3, and two negative sides become 1 x 1.
        int w, h, wantW, wantH;
    } cases[] = {
        {64, 64, 64, 64},
        {23200, 23200, 1024, 1024},
        {std::numeric_limits<int>::max(), 3, 1024, 3},
        {-5, std::numeric_limits<int>::min(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Texture* t = gfx::createPlaceholder(c.w, c.h);
        ASSERT_NE(t, nullptr);
        int w = 0, h = 0;
        gfx::textureSize(t, w, h);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        // A placeholder made directly belongs to the caller, unlike the texture a cached picture
        // hands out above.
        gfx::destroyTexture(t);
    }
}

TEST(GlyphGrid, EveryCountAndOffsetStaysInsideThePicture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cell number is c minus first, counted along rows. With 30 / 3 = 10 columns, '9' (57)
    // minus '/' (47) is 10, so it opens the second row at y = 10. In the largest picture 255 -
    // (-16384 * 16384 + 256) is 16384 * 16384 - 1, the very last cell. With first at the lowest
    // int the same subtraction would overflow an int, and a size of 1e30 does not fit one, so
    // neither may be computed unchecked.
    struct Case {
        const char* name;
        Size picture;
        int gw, gh, first;
        unsigned char c;
        bool has;
        Rect rect;
    } cases[] = {
        {"first glyph", {30, 20}, 3, 10, '/', '/', true, {0, 0, 3, 10}},
        {"second row", {30, 20}, 3, 10, '/', '9', true, {0, 10, 3, 10}},
        {"last glyph of the largest picture", {16384, 16384}, 1, 1, -16384 * 16384 + 256, 255, true,
         {16383, 16383, 1, 1}},
        {"picture over the bound", {23200, 23200}, 1, 1, 0, 'A', false, {}},
        {"float past int", {1e30f, 1e30f}, 1, 1, 0, 'A', false, {}},
        {"NaN picture", {nan, 20}, 3, 10, 0, 'A', false, {}},
        {"infinite picture", {inf, inf}, 3, 10, 0, 'A', false, {}},
        {"negative picture", {-30, -20}, 3, 10, 0, 'A', false, {}},
        {"first far below", {30, 20}, 3, 10, std::numeric_limits<int>::min(), 'A', false, {}},
        {"first far above", {30, 20}, 3, 10, std::numeric_limits<int>::max(), 'A', false, {}},
        {"glyph wider than the picture", {30, 20}, 31, 10, 0, 0, false, {}},
        {"zero glyph", {30, 20}, 0, 10, 0, 0, false, {}},
        {"negative glyph", {30, 20}, -3, -10, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r;
        // The rectangle counts only when a cell was found; after a refusal its content is not
        // checked.
        EXPECT_EQ(glyphCell(c.picture, c.gw, c.gh, c.first, c.c, r), c.has);
        if (c.has) {
            EXPECT_EQ(r, c.rect);
        }
    }
}

TEST_F(PictureBoundsTest, CharMapOverAHugePictureDrawsPlaceholdersWithoutOverflow) {
    std::string path = writeFile("glyphs.png", pngHeader(23200, 23200));
    auto label = CharMapLabel::create("0123", path, 1, 1, std::numeric_limits<int>::min());
    ASSERT_TRUE(label);
    Rect r;
    EXPECT_FALSE(label->glyphRect('0', r));
    // The label is still laid out from its text and glyph size, four characters of 1 x 1, though
    // no glyph can be found in the picture.
    EXPECT_EQ(label->getContentSize(), Size(4, 1));
    // Drawing needs an open frame. Nothing is compared afterwards: getting through the draw is the
    // test.
    gfx::beginFrame();
    label->draw(Affine{});
    gfx::endFrame();
}

TEST(SheetFrames, DamagedRectanglesAreRejectedAndTheRestKept) {
    // Wraps the rectangle in a small but complete sheet, so that it is the only thing that can be
    // wrong.
    auto sheetWith = [](const std::string& rect) {
        return "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key><string>" + rect +
               "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>p.png"
               "</string></dict></dict></plist>";
    };
    // The far edge counts, not just the width: 16000 + 384 = 16384 is allowed and 16000 + 385 is
    // one too many. 1e39 is more than a float can hold.
    struct Case {
        const char* rect;
        bool valid;
    } cases[] = {
        {"{{0,0},{20,24}}", true},
        {"{{16000,0},{384,16384}}", true},
        {"{{-1,0},{20,24}}", false},
        {"{{0,-0.5},{20,24}}", false},
        {"{{nan,0},{20,24}}", false},
        {"{{0,0},{nan,24}}", false},
        {"{{0,0},{20,-nan}}", false},
        {"{{inf,0},{20,24}}", false},
        {"{{0,0},{1e39,24}}", false},
        {"{{0,0},{-20,24}}", false},
        {"{{16000,0},{385,1}}", false},
        {"{{0,0},{20}}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        frames::Sheet sheet = frames::parseSheet(sheetWith(c.rect));
        // A bad rectangle does not fail the sheet: the frame stays in the list under its name,
        // marked invalid, and error is kept for text that is no usable sheet.
        EXPECT_EQ(sheet.error, "");
        EXPECT_EQ(sheet.picture, "p.png");
        ASSERT_EQ(sheet.frames.size(), 1u);
        EXPECT_EQ(sheet.frames[0].name, "f.png");
        EXPECT_EQ(sheet.frames[0].valid, c.valid);
    }
    EXPECT_NE(frames::parseSheet("<plist><dict></dict></plist>").error, "");
    // The length is given because a string built from the literal alone would end at the first
    // zero byte and come out empty.
    EXPECT_NE(frames::parseSheet(std::string("\0\0<<", 4)).error, "");
}
