// Drawing on the headless surface: where quads land (y up), how they are mirrored and rotated,
// tint and opacity, pictures in and out, and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PngWriter.h"

#include "TestFiles.h"

namespace {

using engine::Color4B;
using engine::SpriteQuad;
using engine::Texture;
namespace gfx = engine::gfx;
namespace fs = std::filesystem;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// --- a minimal PNG writer for fixtures: RGBA, one stored (uncompressed) deflate block -------

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    putBE32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBE32(out, crc32(typed.data(), typed.size()));
}

// Rows top to bottom, each w pixels.
std::vector<uint8_t> encodePng(int w, int h, const std::vector<Color4B>& pixels) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < w; ++x) {
            const Color4B& c = pixels[static_cast<size_t>(y * w + x)];
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01, 0x01};  // zlib header, final stored block
    const uint16_t len = static_cast<uint16_t>(raw.size());
    z.insert(z.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                       static_cast<uint8_t>(~len), static_cast<uint8_t>(~len >> 8)});
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBE32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    putBE32(ihdr, static_cast<uint32_t>(w));
    putBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

// An 8 x 8 picture in four 4 x 4 quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right, so that every mirror and quarter turn gives a different layout.
std::vector<uint8_t> quadrantPng() {
    std::vector<Color4B> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px[static_cast<size_t>(y * 8 + x)] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
    return encodePng(8, 8, px);
}

std::vector<uint8_t> solidPng(int w, int h, Color4B c) {
    return encodePng(w, h, std::vector<Color4B>(static_cast<size_t>(w * h), c));
}

bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

#define EXPECT_PIXEL(x, y, want)                                                                \
    do {                                                                                        \
        Color4B got_ = gfx::pixelAt((x), (y));                                                  \
        EXPECT_TRUE(near(got_, (want))) << "pixel (" << (x) << "," << (y) << ") is " << str(got_) \
                                        << ", expected " << str(want);                          \
    } while (0)

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::platform::openHeadless());
        engine::log::setCapture(true);
        dir_ = fs::temp_directory_path() /
               ("torqal-gfx-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        for (Texture* t : owned_) gfx::destroyTexture(t);
        gfx::setRecording(false);
        gfx::forgetRecorded();  // kept calls would hold back the next test's sweeps of turned copies
        engine::log::setCapture(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return writeTestFile(dir_, name, bytes);
    }

    Texture* load(const std::string& name, const std::vector<uint8_t>& bytes) {
        Texture* t = gfx::loadImage(writeFile(name, bytes));
        if (t) owned_.push_back(t);
        return t;
    }

    static int linesMentioning(const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        for (const auto& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::vector<Texture*> owned_;
};

SpriteQuad solid(float cx, float cy, float w, float h, Color4B c, float angle = 0) {
    SpriteQuad q;
    q.cx = cx;
    q.cy = cy;
    q.w = w;
    q.h = h;
    q.color = c;
    q.angle = angle;
    return q;
}

// --- where things land -----------------------------------------------------------------------

TEST_F(GraphicsTest, SolidQuadsLandWithYUp) {
    struct Case {
        const char* what;
        SpriteQuad quad;
        std::array<int, 2> inside, outside;
    };
    const Case cases[] = {
        {"bottom-left corner", solid(10, 10, 20, 20, kRed), {1, 1}, {1, 21}},
        {"top-left corner", solid(10, 630, 20, 20, kRed), {1, 638}, {1, 618}},
        {"bottom-right corner", solid(1126, 10, 20, 20, kRed), {1134, 1}, {1114, 1}},
        {"wide bar near the bottom", solid(568, 50, 200, 10, kRed), {568, 46}, {568, 56}},
        {"turned a quarter: the bar stands", solid(568, 320, 200, 10, kRed, 90), {568, 410}, {660, 320}},
        {"turned 45 degrees", solid(568, 320, 200, 10, kRed, 45), {600, 288}, {600, 352}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::beginFrame();
        gfx::drawQuad(c.quad);
        gfx::endFrame();
        EXPECT_PIXEL(c.inside[0], c.inside[1], kRed);
        EXPECT_PIXEL(c.outside[0], c.outside[1], kBlack);
    }
}

TEST_F(GraphicsTest, SolidQuadEdgesAreExact) {
    gfx::beginFrame();
    gfx::drawQuad(solid(110, 60, 20, 40, kGreen));  // x 100..120, y 40..80
    gfx::endFrame();
    EXPECT_PIXEL(100, 40, kGreen);
    EXPECT_PIXEL(119, 79, kGreen);
    EXPECT_PIXEL(99, 60, kBlack);
    EXPECT_PIXEL(120, 60, kBlack);
    EXPECT_PIXEL(110, 39, kBlack);
    EXPECT_PIXEL(110, 80, kBlack);
}

TEST_F(GraphicsTest, MirrorsAndTurnsPutEachCornerWhereExpected) {
    Texture* tex = load("quadrants.png", quadrantPng());
    ASSERT_NE(tex, nullptr);
    int w = 0, h = 0;
    gfx::textureSize(tex, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);

    // Expected colours at the quad's top-left, top-right, bottom-left, bottom-right on screen.
    struct Case {
        const char* what;
        bool flipX, flipY;
        float angle;
        Color4B tl, tr, bl, br;
    };
    const Case cases[] = {
        {"as is", false, false, 0, kRed, kGreen, kBlue, kWhite},
        {"mirrored left-right", true, false, 0, kGreen, kRed, kWhite, kBlue},
        {"mirrored top-bottom", false, true, 0, kBlue, kWhite, kRed, kGreen},
        {"a quarter turn clockwise", false, false, 90, kBlue, kRed, kWhite, kGreen},
        {"a quarter turn anticlockwise", false, false, -90, kGreen, kWhite, kRed, kBlue},
        {"half a turn", false, false, 180, kWhite, kBlue, kGreen, kRed},
        {"mirrored, then a quarter turn clockwise", true, false, 90, kWhite, kGreen, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteQuad q;
        q.texture = tex;
        q.cx = 300;
        q.cy = 200;
        q.w = q.h = 80;  // 10 design units a texel
        q.flipX = c.flipX;
        q.flipY = c.flipY;
        q.angle = c.angle;
        gfx::beginFrame();
        gfx::drawQuad(q);
        gfx::endFrame();
        EXPECT_PIXEL(280, 220, c.tl);
        EXPECT_PIXEL(320, 220, c.tr);
        EXPECT_PIXEL(280, 180, c.bl);
        EXPECT_PIXEL(320, 180, c.br);
        EXPECT_PIXEL(300, 245, kBlack);  // nothing beyond the quad
    }
}

TEST_F(GraphicsTest, SourceRectanglePicksPartOfTheTexture) {
    Texture* tex = load("quadrants.png", quadrantPng());
    ASSERT_NE(tex, nullptr);
    SpriteQuad q;
    q.texture = tex;
    q.srcX = 4;  // the top-right quadrant, top-left origin in the texture
    q.srcY = 0;
    q.srcW = 4;
    q.srcH = 4;
    q.cx = 500;
    q.cy = 300;
    q.w = q.h = 40;
    gfx::beginFrame();
    gfx::drawQuad(q);
    gfx::endFrame();
    for (auto [x, y] : {std::array<int, 2>{485, 285}, {515, 285}, {485, 315}, {515, 315}, {500, 300}})
        EXPECT_PIXEL(x, y, kGreen);
}

TEST_F(GraphicsTest, TintAndOpacityModulate) {
    Texture* white = load("white.png", solidPng(4, 4, kWhite));
    ASSERT_NE(white, nullptr);
    struct Case {
        const char* what;
        bool textured;
        Color4B color;
        Color4B expected;  // over a blue background
    };
    const Case cases[] = {
        {"textured, tinted red", true, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"textured, tinted grey", true, {128, 128, 128, 255}, {128, 128, 128, 255}},
        {"textured, half opaque", true, {255, 255, 255, 128}, {128, 128, 255, 255}},
        {"textured, tinted green, quarter opaque", true, {0, 255, 0, 64}, {0, 64, 191, 255}},
        {"solid, half opaque red", false, {255, 0, 0, 128}, {128, 0, 127, 255}},
        {"textured, fully transparent", true, {255, 255, 255, 0}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::beginFrame();
        gfx::drawQuad(solid(568, 320, 400, 400, kBlue));
        SpriteQuad q = solid(568, 320, 100, 100, c.color);
        if (c.textured) q.texture = white;
        gfx::drawQuad(q);
        gfx::endFrame();
        EXPECT_PIXEL(568, 320, c.expected);
        EXPECT_PIXEL(568, 400, kBlue);
    }
}

TEST_F(GraphicsTest, GeometryUsesYUp) {
    engine::GeometryVertex v[3];
    v[0].x = 0, v[0].y = 0;
    v[1].x = 200, v[1].y = 0;
    v[2].x = 0, v[2].y = 200;
    for (auto& p : v) p.color = kRed;
    gfx::beginFrame();
    gfx::drawGeometry(nullptr, v, 3);
    gfx::endFrame();
    EXPECT_PIXEL(20, 20, kRed);     // near the right angle, bottom-left
    EXPECT_PIXEL(20, 160, kRed);    // up along the left edge
    EXPECT_PIXEL(160, 160, kBlack); // beyond the hypotenuse
    EXPECT_PIXEL(20, 620, kBlack);  // the top of the screen stays clear
}

TEST_F(GraphicsTest, GeometrySamplesTheTextureTopRowAtVZero) {
    Texture* tex = load("quadrants.png", quadrantPng());
    ASSERT_NE(tex, nullptr);
    // A square 100..300 in both axes, mapped onto the whole texture, v = 0 at its top.
    engine::GeometryVertex tl{100, 300, 0, 0, kWhite}, tr{300, 300, 1, 0, kWhite},
        bl{100, 100, 0, 1, kWhite}, br{300, 100, 1, 1, kWhite};
    engine::GeometryVertex v[6] = {tl, tr, br, br, bl, tl};
    gfx::beginFrame();
    gfx::drawGeometry(tex, v, 6);
    gfx::endFrame();
    EXPECT_PIXEL(150, 250, kRed);
    EXPECT_PIXEL(250, 250, kGreen);
    EXPECT_PIXEL(150, 150, kBlue);
    EXPECT_PIXEL(250, 150, kWhite);
}

// --- culling and the raw replay --------------------------------------------------------------

TEST_F(GraphicsTest, RecordingKeepsOnlyWhatIsDrawn) {
    Texture* tex = load("quadrants.png", quadrantPng());
    ASSERT_NE(tex, nullptr);
    struct Case {
        const char* what;
        float cx, cy, w, h, angle;
        bool drawn;
    };
    const Case cases[] = {
        {"on screen", 568, 320, 50, 50, 0, true},
        {"left of the screen", -30, 320, 50, 50, 0, false},
        {"right of the screen", 1170, 320, 50, 50, 0, false},
        {"below the screen", 568, -26, 50, 50, 0, false},
        {"above the screen", 568, 666, 50, 50, 0, false},
        {"just overlapping the top", 568, 660, 50, 50, 0, true},
        {"long but turned upright, still off screen", -30, 320, 80, 10, 90, false},
        {"long and turned, reaching in", -30, 320, 200, 10, 30, true},
        {"no size", 568, 320, 0, 50, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::setRecording(true);
        gfx::beginFrame();
        SpriteQuad q = solid(c.cx, c.cy, c.w, c.h, kWhite, c.angle);
        q.texture = tex;
        gfx::drawQuad(q);
        gfx::endFrame();
        EXPECT_EQ(gfx::recordedCount(), c.drawn ? 1 : 0);
    }
}

TEST_F(GraphicsTest, ReplayRedrawsTheRecordedFrameExactly) {
    Texture* tex = load("quadrants.png", quadrantPng());
    ASSERT_NE(tex, nullptr);
    auto drawScene = [&] {
        gfx::drawQuad(solid(100, 100, 60, 60, {200, 50, 50, 255}));
        gfx::drawQuad(solid(300, 100, 120, 20, {50, 200, 50, 200}, 30));
        SpriteQuad q = solid(500, 300, 80, 80, {255, 255, 255, 180}, 90);
        q.texture = tex;
        q.flipX = true;
        gfx::drawQuad(q);
        gfx::drawQuad(solid(-100, 300, 10, 10, kWhite));  // culled
    };
    const std::array<std::array<int, 2>, 5> probes = {{{100, 100}, {300, 100}, {480, 320}, {520, 280}, {5, 5}}};

    gfx::setRecording(true);
    gfx::beginFrame();
    drawScene();
    gfx::endFrame();
    gfx::setRecording(false);
    EXPECT_EQ(gfx::recordedCount(), 3);
    std::vector<Color4B> original;
    for (auto [x, y] : probes) original.push_back(gfx::pixelAt(x, y));

    gfx::beginFrame();  // recording off: new frames neither clear nor add to the recorded calls
    gfx::drawQuad(solid(900, 500, 10, 10, kWhite));
    gfx::endFrame();
    EXPECT_PIXEL(100, 100, kBlack);
    EXPECT_EQ(gfx::recordedCount(), 3);

    gfx::beginFrame();
    gfx::replayRecorded();
    gfx::endFrame();
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_PIXEL(probes[i][0], probes[i][1], original[i]);
    EXPECT_FALSE(near(original[0], kBlack));
}

// --- shortcuts that must not change a pixel --------------------------------------------------

// Every way a picture is drawn - opaque or not, tinted, faded, scaled, mirrored, turned, near
// and over the edges, at fractional places - gives the same pixels with the shortcuts as without,
// on the frame that makes a turned copy and on later frames that reuse it somewhere else.
TEST_F(GraphicsTest, DrawingShortcutsLeaveEveryPixelAsItWas) {
    // A picture with soft alpha and one fully opaque, both with detail in every direction.
    std::vector<Color4B> soft(40 * 30), opaque(40 * 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const auto i = static_cast<size_t>(y * 40 + x);
            soft[i] = Color4B{uint8_t(x * 6), uint8_t(y * 8), uint8_t((x * y) % 256), uint8_t((x * 13 + y * 7) % 256)};
            opaque[i] = Color4B{uint8_t(255 - x * 6), uint8_t(y * 8 + 10), uint8_t((x ^ y) * 8), 255};
        }
    }
    Texture* softPicture = load("soft.png", encodePng(40, 30, soft));
    Texture* opaquePicture = load("opaque.png", encodePng(40, 30, opaque));
    std::vector<Color4B> noise(64 * 64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = Color4B{uint8_t(i * 37), uint8_t(i * 11), uint8_t(i * 5), 255};
    Texture* ground = load("ground.png", encodePng(64, 64, noise));
    ASSERT_TRUE(softPicture && opaquePicture && ground);

    struct Case {
        const char* what;
        bool opaque;
        float cx, cy, w, h, angle;
        bool flipX, flipY;
        Color4B color;
    };
    const Case cases[] = {
        {"opaque, as it is", true, 300.5f, 200.25f, 40, 30, 0, false, false, kWhite},
        {"opaque, scaled", true, 300, 200, 100, 75, 0, false, false, kWhite},
        {"opaque, tinted", true, 300, 200, 40, 30, 0, false, false, Color4B{200, 100, 50, 255}},
        {"opaque, faded", true, 300, 200, 40, 30, 0, false, false, Color4B{255, 255, 255, 120}},
        {"opaque, turned", true, 300, 200, 40, 30, 33, false, false, kWhite},
        {"soft, mirrored", false, 500.7f, 300.2f, 40, 30, 0, true, false, kWhite},
        {"soft, upside down, scaled", false, 500, 300, 52, 39, 0, false, true, kWhite},
        {"soft, mirrored over the left edge", false, 10.4f, 300, 40, 30, 0, true, false, kWhite},
        {"soft, mirrored over the top edge", false, 400, 632.6f, 40, 30, 0, true, false, kWhite},
        {"soft, turned a little", false, 600.3f, 320.8f, 40, 30, 7.5f, false, false, kWhite},
        {"soft, turned and scaled like a bullet", false, 700.6f, 150.1f, 12, 9, 243.7f, false, false, kWhite},
        {"soft, turned a quarter", false, 600, 320, 40, 30, 90, false, false, kWhite},
        {"soft, turned, mirrored, tinted and faded", false, 640, 400, 60, 45, -128, true, false,
         Color4B{90, 200, 255, 180}},
        {"soft, turned near the left edge", false, 22.2f, 300, 40, 30, 45, false, false, kWhite},
        {"soft, turned near the bottom edge", false, 300, 18.7f, 40, 30, 60, false, false, kWhite},
        {"soft, turned near the right edge", false, 1130, 300, 40, 30, 20, false, false, kWhite},
    };
    auto frame = [&](const Case& c, float dx, float dy) {
        gfx::beginFrame();
        for (int y = 0; y < 640; y += 64)  // a busy, opaque ground to blend over
            for (int x = 0; x < 1136; x += 64) {
                SpriteQuad g;
                g.texture = ground;
                g.cx = x + 32.0f, g.cy = y + 32.0f, g.w = 64, g.h = 64;
                gfx::drawQuad(g);
            }
        SpriteQuad q;
        q.texture = c.opaque ? opaquePicture : softPicture;
        q.cx = c.cx + dx, q.cy = c.cy + dy, q.w = c.w, q.h = c.h, q.angle = c.angle;
        q.flipX = c.flipX, q.flipY = c.flipY, q.color = c.color;
        gfx::drawQuad(q);
        gfx::endFrame();
    };
    auto around = [](const Case& c, float dx, float dy) {  // every pixel the picture can touch
        const float r = std::hypot(c.w, c.h) / 2 + 3;
        std::vector<Color4B> px;
        for (int y = std::max(0, int(c.cy + dy - r)); y <= std::min(639, int(c.cy + dy + r)); ++y)
            for (int x = std::max(0, int(c.cx + dx - r)); x <= std::min(1135, int(c.cx + dx + r)); ++x)
                px.push_back(gfx::pixelAt(x, y));
        return px;
    };
    auto differing = [](const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
        return n;
    };
    const float moves[][2] = {{0, 0}, {3.6f, -2.3f}, {-17.25f, 11.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& m : moves) {
            gfx::setDrawShortcuts(false);
            frame(c, m[0], m[1]);
            const std::vector<Color4B> plain = around(c, m[0], m[1]);
            gfx::setDrawShortcuts(true);
            // Twice: the first sees the turn, the second keeps (or, moved, reuses) the copy.
            for (int again = 0; again < 2; ++again) {
                frame(c, m[0], m[1]);
                EXPECT_EQ(differing(plain, around(c, m[0], m[1])), 0) << "moved by " << m[0] << "," << m[1];
            }
        }
    }
}

// A turned copy is made for a sprite that two frames in a row draw the same way, never for one
// whose turn changes every frame, and let go once it has not been drawn for a while.
TEST_F(GraphicsTest, TurnedCopiesAreKeptOnlyWhileDrawnTheSameWay) {
    Texture* picture = load("quadrants.png", quadrantPng());
    ASSERT_NE(picture, nullptr);
    SpriteQuad still;
    still.texture = picture;
    still.cx = 300, still.cy = 300, still.w = 40, still.h = 40, still.angle = 30;
    SpriteQuad mirrored = still;
    mirrored.flipX = true;
    SpriteQuad spinning = still;
    spinning.cx = 600;
    auto frame = [](std::initializer_list<SpriteQuad> quads) {
        gfx::beginFrame();
        for (const SpriteQuad& q : quads) gfx::drawQuad(q);
        gfx::endFrame();
    };
    const int before = gfx::keptTurnCount();
    for (int i = 0; i < 10; ++i) {
        spinning.angle += 7;
        spinning.w += 1;
        frame({still, mirrored, spinning});
    }
    EXPECT_EQ(gfx::keptTurnCount(), before + 2) << "the still and the mirrored sprite, not the spinning one";
    for (int i = 0; i < 100 + 60 + 30; ++i) {  // copies go 60 frames after their last use, at a sweep every 30
        if (i < 100) frame({mirrored});             // the mirrored one goes on being drawn a while
        else frame({});
    }
    EXPECT_EQ(gfx::keptTurnCount(), 0);
    frame({mirrored});
    frame({mirrored});
    EXPECT_EQ(gfx::keptTurnCount(), 1);
    gfx::destroyTexture(picture);  // its copies go with it
    owned_.erase(std::find(owned_.begin(), owned_.end(), picture));
    EXPECT_EQ(gfx::keptTurnCount(), 0);
}

// --- pictures in and out ---------------------------------------------------------------------

TEST_F(GraphicsTest, SavedPictureReadsBackAtDesignSize) {
    gfx::beginFrame();
    gfx::drawQuad(solid(100, 100, 100, 100, kRed));
    gfx::drawQuad(solid(1000, 500, 100, 100, kGreen));
    gfx::endFrame();
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(gfx::savePNG(path));

    int w = 0, h = 0;
    ASSERT_TRUE(gfx::readImageSize(path, w, h));
    EXPECT_EQ(w, 1136);
    EXPECT_EQ(h, 640);

    // Drawn back over the whole screen, the saved picture reproduces the original.
    Texture* shot = gfx::loadImage(path);
    ASSERT_NE(shot, nullptr);
    owned_.push_back(shot);
    gfx::beginFrame();
    gfx::drawQuad([&] {
        SpriteQuad q = solid(568, 320, 1136, 640, kWhite);
        q.texture = shot;
        return q;
    }());
    gfx::endFrame();
    EXPECT_PIXEL(100, 100, kRed);
    EXPECT_PIXEL(1000, 500, kGreen);
    EXPECT_PIXEL(1000, 100, kBlack);
}

// The screenshot encoder against an independent decoder (the one pictures are loaded with):
// odd widths, rows padded beyond their pixels, and noise whose bytes wrap around between rows,
// which the row filter must undo exactly; alpha 0 stays transparent, 255 opaque.
TEST_F(GraphicsTest, EncodedPicturesDecodeToTheSamePixels) {
    struct Case {
        const char* name;
        int w, h, padPixels;
    };
    const Case cases[] = {{"one pixel", 1, 1, 0}, {"odd width", 17, 5, 0}, {"padded rows", 30, 12, 3},
                          {"wide", 300, 4, 1}, {"tall, rows not a multiple of the bands", 3, 29, 2}};
    uint32_t seed = 7;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int pitchPixels = c.w + c.padPixels;
        std::vector<uint32_t> argb(static_cast<size_t>(pitchPixels * c.h), 0xDEADBEEFu);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                argb[static_cast<size_t>(y * pitchPixels + x)] = ((x + y) % 5 == 0 ? 0u : 0xFF000000u) | noise();
        const std::string path = (dir_ / "encoded.png").string();
        std::string error;
        ASSERT_TRUE(engine::png::writeArgb(path, argb.data(), c.w, c.h, pitchPixels * 4, error)) << error;
        Texture* t = gfx::loadImage(path);
        ASSERT_NE(t, nullptr);
        owned_.push_back(t);
        int tw = 0, th = 0;
        gfx::textureSize(t, tw, th);
        ASSERT_EQ(tw, c.w);
        ASSERT_EQ(th, c.h);
        gfx::beginFrame();  // black, then the picture 1:1 in the bottom-left corner
        SpriteQuad q;
        q.texture = t;
        q.cx = c.w * 0.5f;
        q.cy = c.h * 0.5f;
        q.w = static_cast<float>(c.w);
        q.h = static_cast<float>(c.h);
        gfx::drawQuad(q);
        gfx::endFrame();
        int wrong = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const uint32_t p = argb[static_cast<size_t>(y * pitchPixels + x)];
                const Color4B want = (p >> 24) ? Color4B{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255} : kBlack;
                const Color4B got = gfx::pixelAt(x, c.h - 1 - y);
                if (got.r != want.r || got.g != want.g || got.b != want.b) {
                    if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << str(got) << ", expected " << str(want);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GraphicsTest, SavingToAnUnwritablePlaceFails) {
    gfx::beginFrame();
    gfx::endFrame();
    EXPECT_FALSE(gfx::savePNG((dir_ / "no-such-folder" / "shot.png").string()));
}

TEST_F(GraphicsTest, ImageSizeFromHeaders) {
    // The PNG is cut right after its IHDR: only the header is there, so decoding would fail.
    std::vector<uint8_t> headerOnly = solidPng(300, 2, kWhite);
    headerOnly.resize(8 + 8 + 13 + 4);
    headerOnly[16] = 0, headerOnly[17] = 0, headerOnly[18] = 0x01, headerOnly[19] = 0x2C;  // w 300
    headerOnly[20] = 0, headerOnly[21] = 0, headerOnly[22] = 0x00, headerOnly[23] = 0xC8;  // h 200

    // A 3 x 2 BMP, 24 bits: no header parser of our own, so it is decoded instead.
    std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bmp.resize(54 + 2 * 12, 0x80);  // two rows of 3 pixels padded to 12 bytes

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {"header.png", headerOnly, true, 300, 200},
        {"full.png", quadrantPng(), true, 8, 8},
        {"small.bmp", bmp, true, 3, 2},
        {"garbage.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, false, 0, 0},
        {"truncated.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = -1, h = -1;
        EXPECT_EQ(gfx::readImageSize(writeFile(c.name, c.bytes), w, h), c.ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(GraphicsTest, BadPicturesGiveNullAndOneLogLine) {
    const std::string missing = (dir_ / "missing.png").string();
    const std::string broken = writeFile("broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3});
    for (const std::string& path : {missing, broken}) {
        SCOPED_TRACE(path);
        engine::log::takeCaptured();
        EXPECT_EQ(gfx::loadImage(path), nullptr);
        EXPECT_EQ(gfx::loadImage(path), nullptr);
        EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), path), 1);
    }
    int w = 7, h = 7;
    EXPECT_FALSE(gfx::readImageSize((dir_ / "also-missing.png").string(), w, h));
    EXPECT_FALSE(gfx::readImageSize((dir_ / "also-missing.png").string(), w, h));
    EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), "also-missing.png"), 1);
}

TEST_F(GraphicsTest, PlaceholderIsClearlyVisible) {
    Texture* p = gfx::createPlaceholder(64, 32);
    ASSERT_NE(p, nullptr);
    owned_.push_back(p);
    int w = 0, h = 0;
    gfx::textureSize(p, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    SpriteQuad q = solid(200, 200, 64, 32, kWhite);
    q.texture = p;
    gfx::beginFrame();
    gfx::drawQuad(q);
    gfx::endFrame();
    const Color4B magenta{255, 0, 255, 255};
    EXPECT_PIXEL(168, 184, magenta);  // the border
    EXPECT_PIXEL(231, 215, magenta);
    int magentaCells = 0, darkCells = 0;
    for (int y = 186; y < 214; y += 2)
        for (int x = 170; x < 230; x += 2) {
            Color4B c = gfx::pixelAt(x, y);
            magentaCells += near(c, magenta);
            darkCells += c.r < 64 && c.g < 64 && c.b < 64;
        }
    EXPECT_GT(magentaCells, 50);  // a checker: plenty of both
    EXPECT_GT(darkCells, 50);
}

TEST_F(GraphicsTest, TextIsWhiteAndSizedAndBadFontsFailOnce) {
    int w = -1, h = -1;
    EXPECT_EQ(gfx::renderText("/no/such/font.ttf", 20, "", w, h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(engine::log::takeCaptured().empty()) << "empty text is not an error";

    const std::string badFont = (dir_ / "missing.ttf").string();
    EXPECT_EQ(gfx::renderText(badFont, 20, "Hello", w, h), nullptr);
    EXPECT_EQ(gfx::renderText(badFont, 20, "Again", w, h), nullptr);
    EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), badFont), 1);

    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no system font to draw real text with";
    Texture* small = gfx::renderText(font, 20, "Hello", w, h);
    ASSERT_NE(small, nullptr);
    owned_.push_back(small);
    EXPECT_GT(w, 30);
    EXPECT_GT(h, 15);
    int bw = 0, bh = 0;
    Texture* big = gfx::renderText(font, 40, "Hello", bw, bh);
    ASSERT_NE(big, nullptr);
    owned_.push_back(big);
    EXPECT_GT(bw, w * 3 / 2);
    EXPECT_GT(bh, h * 3 / 2);

    // Tinted through the quad colour: white glyphs come out in the tint.
    SpriteQuad q = solid(568, 320, static_cast<float>(bw) * 4, static_cast<float>(bh) * 4, kGreen);
    q.texture = big;
    gfx::beginFrame();
    gfx::drawQuad(q);
    gfx::endFrame();
    int lit = 0, offColour = 0;
    for (int y = 320 - bh * 2; y < 320 + bh * 2; ++y)
        for (int x = 568 - bw * 2; x < 568 + bw * 2; ++x) {
            Color4B c = gfx::pixelAt(x, y);
            lit += c.g > 200;
            offColour += c.r > 8 || c.b > 8;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(offColour, 0);
}

// --- the loop, on the headless surface ------------------------------------------------------

// Counts what the loop calls: when each tick ran, and after which tick each picture was drawn.
struct LoopProbe {
    std::vector<int64_t> tickTimes;
    std::vector<int> drawnAfter;  // tick number (1-based) that each picture showed

    int ticks() const { return static_cast<int>(tickTimes.size()); }
    int ticksBeforePicture(size_t i) const { return drawnAfter[i] - (i ? drawnAfter[i - 1] : 0); }
    size_t firstPictureAfter(int tick) const {
        size_t i = 0;
        while (i < drawnAfter.size() && drawnAfter[i] <= tick) ++i;
        return i;
    }

    engine::platform::LoopHooks hooks(std::function<void(int)> onTick) {
        engine::platform::LoopHooks h;
        h.tick = [this, onTick] {
            tickTimes.push_back(engine::clock::monotonicMicros());
            onTick(ticks());
        };
        h.draw = [this] { drawnAfter.push_back(ticks()); };
        return h;
    }
};

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::platform::openHeadless()); }
    void TearDown() override { engine::platform::setAnimating(true); }
};

TEST_F(LoopTest, TicksNeverRunAheadOfRealTimeAndEachPictureFollowsTicks) {
    LoopProbe probe;
    const int64_t start = engine::clock::monotonicMicros();
    engine::platform::runLoop(probe.hooks([](int n) {
        if (n == 20) engine::platform::requestQuit();
    }));
    ASSERT_EQ(probe.ticks(), 20);
    // Tick k is due k/60 s after the loop starts and never runs earlier. Measured from the
    // start, not from the first tick: a first tick that a busy machine delays is caught up
    // with, so only the start gives a bound that load cannot break.
    for (int k = 1; k <= probe.ticks(); ++k)
        EXPECT_GE(probe.tickTimes[k - 1] - start, k * 1000000 / 60) << "tick " << k << " ran ahead of time";
    ASSERT_FALSE(probe.drawnAfter.empty());
    for (size_t i = 0; i < probe.drawnAfter.size(); ++i)
        EXPECT_GE(probe.ticksBeforePicture(i), 1) << "picture " << i << " without a tick before it";
    EXPECT_LT(probe.drawnAfter.back(), 20) << "quitting returns after the tick, without a picture";
}

TEST_F(LoopTest, AStallCatchesUpAtMostFiveTicksAndDropsTheRest) {
    LoopProbe probe;
    int64_t stallEnd = 0;
    engine::platform::runLoop(probe.hooks([&stallEnd](int n) {
        if (n == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));  // 15 ticks late
            stallEnd = engine::clock::monotonicMicros();
        }
        if (n == 20) engine::platform::requestQuit();
    }));
    ASSERT_EQ(probe.ticks(), 20);
    for (size_t i = 0; i < probe.drawnAfter.size(); ++i) EXPECT_LE(probe.ticksBeforePicture(i), 5);
    // The picture showing tick 3 is followed by one after exactly five catch-up ticks.
    const size_t stalled = probe.firstPictureAfter(2);
    ASSERT_LT(stalled + 1, probe.drawnAfter.size());
    EXPECT_EQ(probe.ticksBeforePicture(stalled + 1), 5);
    // The other ten late ticks are dropped: the m-th tick after the catch-up runs no earlier
    // than m/60 s after the stall ended. Had they been kept, the next ones would burst at once;
    // a busy machine can only make them later, so this holds under any load.
    const int caughtUp = probe.drawnAfter[stalled + 1];  // ticks run when the catch-up was drawn
    ASSERT_LT(caughtUp, probe.ticks());
    for (int m = 1; caughtUp + m <= probe.ticks(); ++m)
        EXPECT_GE(probe.tickTimes[caughtUp + m - 1] - stallEnd, m * 1000000 / 60)
            << "tick " << m << " after the catch-up came early: the backlog was not dropped";
}

// A host that owns the frame (a browser) calls one pass at a time: each runs the ticks that are
// due, capped, and a picture after them, and never waits itself.
TEST_F(LoopTest, DrivenOnePassAtATimeItRunsTheDueTicksThenAPictureAndEndsOnQuit) {
    LoopProbe probe;
    const engine::platform::LoopHooks hooks = probe.hooks([](int n) {
        if (n == 7) engine::platform::requestQuit();
    });
    engine::platform::beginLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // 15 ticks due
    ASSERT_TRUE(engine::platform::loopStep(hooks));
    EXPECT_EQ(probe.ticks(), 5) << "a pass catches up five ticks at most";
    EXPECT_EQ(probe.drawnAfter, std::vector<int>{5});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // 3 more due
    EXPECT_FALSE(engine::platform::loopStep(hooks)) << "the quit asked in tick 7 ends the loop";
    EXPECT_EQ(probe.ticks(), 7) << "no tick after the one that asked to quit";
    EXPECT_EQ(probe.drawnAfter, std::vector<int>{5}) << "no picture after a quit";
    EXPECT_FALSE(engine::platform::loopStep(hooks));
    EXPECT_EQ(probe.ticks(), 7);
}

TEST_F(LoopTest, PausedAnimationRunsNothingAndResumesWithoutABurst) {
    LoopProbe probe;
    std::thread resumer;
    engine::platform::runLoop(probe.hooks([&](int n) {
        if (n == 5) {
            engine::platform::setAnimating(false);
            resumer = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                engine::platform::setAnimating(true);
            });
        }
        if (n == 12) engine::platform::requestQuit();
    }));
    resumer.join();
    ASSERT_EQ(probe.ticks(), 12);
    EXPECT_GE(probe.tickTimes[5] - probe.tickTimes[4], 250000) << "ticks ran while paused";
    // The first picture after the pause follows a new tick or two (a busy machine may delay the
    // loop by a frame), never the catch-up burst of the 18 ticks the pause lasted.
    const size_t resumed = probe.firstPictureAfter(5);
    ASSERT_LT(resumed, probe.drawnAfter.size());
    EXPECT_LE(probe.drawnAfter[resumed], 7);
}

}  // namespace
