// The asset file layer: whole-file reads, existence, mounted memory files, and proof that every
// loader (pictures, sheets, fonts, sounds) reads through it. The mounted files stand in for an
// Android package: the asset root is empty and the names are relative, and nothing of them is on
// the file system, so a loader that opened files by itself would not find them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/text/Labels.h"

#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
namespace assetfile = engine::assetfile;
namespace files = engine::files;
using engine::Rect;
using engine::Size;
using Bytes = std::vector<uint8_t>;

// Constants in one file are initialized from top to bottom, so this one must stay above the path
// built from it.
const std::string kFixtures = TORQAL_TEST_FIXTURES;
const std::string kShippedAssets = kFixtures + "/../../assets";

// Reads with a plain stream, not through the layer under test, so expected bytes come from an
// independent source. A file that cannot be opened gives an empty result and no error.
Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes pattern(size_t n) {
    Bytes b(n);
    // The product alone repeats every 256 bytes; adding i / 256 shifts each block by one. Byte 0
    // is 0 while byte 16384 is 64, so two chunks of 16 KiB in the wrong order or read twice do not
    // compare equal.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 131 + i / 256) & 0xFF);
    return b;
}

// A short 16-bit mono PCM WAV of silence and a square wave.
Bytes squareWav(int frames) {
    Bytes w;
    // Copies exactly four characters, so it suits only the four-letter tags of the format.
    auto text = [&](const char* s) { w.insert(w.end(), s, s + 4); };
    // Writes the low n bytes of v, lowest first, as WAV requires whatever the machine's own byte
    // order.
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The RIFF size leaves out its own 8 bytes of tag and size: 36 bytes of remaining header plus
    // 2 for each frame. For 4000 frames that is 8036.
    text("RIFF"), le(36 + frames * 2, 4), text("WAVE"), text("fmt "), le(16, 4);
    // In order: PCM, one channel, 22050 frames a second, 44100 bytes a second, 2 bytes a frame, 16
    // bits a sample. The rates and sizes depend on each other and must change together.
    le(1, 2), le(1, 2), le(22050, 4), le(44100, 4), le(2, 2), le(16, 2);
    text("data"), le(frames * 2, 4);
    // The sign flips every 20 frames, so a full wave is 40 frames, about 551 Hz. The cast keeps
    // the two's complement bits of the negative samples.
    for (int i = 0; i < frames; ++i) le(static_cast<uint16_t>((i / 20) % 2 ? 8000 : -8000), 2);
    return w;
}

int linesMentioning(const std::vector<std::string>& lines, const std::string& what) {
    int n = 0;
    // Adds 1 for a line that holds the text, however often it occurs in that line.
    for (const auto& l : lines) n += l.find(what) != std::string::npos;
    return n;
}

// Gives each test a folder of its own and undoes the state that the engine keeps for the whole
// process: log capture, picture and frame caches, sound, mounted files and the asset root. A test
// that changes more of that state has to restore it in TearDown.
class AssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setCapture(true);
        // Drops lines captured earlier, because some tests compare or count the lines of their own
        // run.
        engine::log::takeCaptured();
        // The process id and the test's name keep runs side by side out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("torqal-assetfile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        engine::frames::clear();
        engine::textures::clear();
        engine::audio::close();
        assetfile::unmountAll();
        // Tests that use the package leave the root empty; later ones find the fixtures by it
        // again.
        files::setRoot(kFixtures);
        engine::log::setCapture(false);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string writeFile(const std::string& name, const Bytes& bytes) {
        return writeTestFile(dir_, name, bytes);
    }
    // The package as Android sees it: an empty root, relative names, nothing on the disk.
    static void usePackage() {
        // The names are relative, so the checks below look in the working directory. A stray file
        // there would let a loader that bypasses the layer pass. A failed assertion leaves this
        // helper only, not the test that called it.
        files::setRoot("");
        for (const char* name : {"pkg-picture.png", "pkg-sheet.plist", "pkg-sheet.png", "fonts/pkg.ttf",
                                 "pkg-effect.wav", "pkg-music.mp3"})
            ASSERT_FALSE(fs::exists(name)) << name << " must not be on the disk for this test";
    }
    fs::path dir_;
};

TEST_F(AssetFileTest, ExistsMeansAReadableFileNotAFolder) {
    const std::string empty = writeFile("empty.bin", {});
    // The folder is named like a picture, so judging by the name alone would give the wrong
    // answer.
    fs::create_directories(dir_ / "folder.png");
    assetfile::mount("mounted/only.png", {1, 2, 3});
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {kFixtures + "/picture_40x24.png", true},
        {empty, true},
        {(dir_ / "folder.png").string(), false},
        {(dir_ / "absent.png").string(), false},
        {"", false},
        {"mounted/only.png", true},
        {"mounted/other.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(assetfile::exists(c.path), c.exists);
        EXPECT_EQ(files::exists(c.path), c.exists);
    }
}

TEST_F(AssetFileTest, ReadReturnsEveryByteWhateverTheSize) {
    // Around the layer's read chunk of 16 KiB, so a lost or doubled chunk shows.
    for (size_t n : {size_t(0), size_t(1), size_t(16383), size_t(16384), size_t(16385), size_t(40000)}) {
        SCOPED_TRACE(n);
        const Bytes want = pattern(n);
        // The old bytes and the old error text must both be replaced. This matters most for size
        // 0, where a read that merely appends nothing would leave the two nines.
        Bytes got = {9, 9};
        std::string error = "stale";
        ASSERT_TRUE(assetfile::read(writeFile("data.bin", want), got, error)) << error;
        EXPECT_EQ(got, want);
        EXPECT_EQ(error, "");
    }
}

TEST_F(AssetFileTest, ReadFailsWithAReasonAndNoBytes) {
    fs::create_directories(dir_ / "folder");
    const std::string huge = writeFile("huge.bin", {});
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(huge, static_cast<uintmax_t>(assetfile::kMaxBytes) + 1);  // sparse: costs nothing
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir_ / "absent.bin").string(), "cannot open"},
        {(dir_ / "folder").string(), "not a file"},
        {huge, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with a byte in it, so being empty afterwards proves that a failed read clears the
        // output.
        Bytes got = {1};
        std::string error;
        EXPECT_FALSE(assetfile::read(c.path, got, error));
        EXPECT_TRUE(got.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(AssetFileTest, MountedFilesComeFirstAndUnmountingRevealsTheDisk) {
    const std::string onDisk = writeFile("shadowed.bin", {'d', 'i', 's', 'k'});
    // Mounted under the very path of the file on disk, so both could answer. The contents differ,
    // which shows which of them did.
    assetfile::mount(onDisk, {'m', 'e', 'm'});
    Bytes got;
    std::string error;
    ASSERT_TRUE(assetfile::read(onDisk, got, error));
    EXPECT_EQ(got, (Bytes{'m', 'e', 'm'}));

    assetfile::mount(onDisk, {'n', 'e', 'w', '!'});  // mounting again replaces
    ASSERT_TRUE(assetfile::read(onDisk, got, error));
    EXPECT_EQ(got, (Bytes{'n', 'e', 'w', '!'}));
    // Removes the mounts but not the file beneath, so the same path now gives the bytes written at
    // the start.
    assetfile::unmountAll();
    ASSERT_TRUE(assetfile::read(onDisk, got, error));
    EXPECT_EQ(got, (Bytes{'d', 'i', 's', 'k'}));  // the file system again
    EXPECT_FALSE(assetfile::exists("mounted/only.png"));
}

TEST_F(AssetFileTest, EveryLoaderReadsThePackageThroughTheLayer) {
    usePackage();
    ASSERT_TRUE(engine::platform::openHeadless());
    const Bytes picture = fileBytes(kFixtures + "/picture_40x24.png");
    // An empty result here would mean that the fixture is absent, and the later failures would
    // point at the loaders instead.
    ASSERT_FALSE(picture.empty());
    Bytes sheetBytes = fileBytes(kFixtures + "/sheet.plist");
    std::string sheetText(sheetBytes.begin(), sheetBytes.end());
    const std::string from = "picture_40x24.png", to = "pkg-sheet.png";
    // The sheet names its picture inside its text, so the name is changed to the mounted one;
    // otherwise the sheet would lead to a file outside the package. If the old name is not found,
    // replace throws.
    sheetText.replace(sheetText.find(from), from.size(), to);
    assetfile::mount("pkg-picture.png", picture);
    assetfile::mount("pkg-sheet.png", picture);
    assetfile::mount("pkg-sheet.plist", Bytes(sheetText.begin(), sheetText.end()));
    assetfile::mount("fonts/pkg.ttf", fileBytes(kShippedAssets + "/fonts/Marker Felt.ttf"));
    assetfile::mount("pkg-effect.wav", squareWav(4000));
    assetfile::mount("pkg-music.mp3", fileBytes(kShippedAssets + "/niuniu.mp3"));

    // Pictures: the size from the header, then the pixels.
    auto asset = engine::textures::get("pkg-picture.png");
    EXPECT_EQ(asset->path(), "pkg-picture.png");
    EXPECT_EQ(asset->size(), Size(40, 24));
    ASSERT_NE(asset->texture(), nullptr);
    EXPECT_FALSE(asset->isMissing());
    int w = 0, h = 0;
    engine::gfx::textureSize(asset->texture(), w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);

    // Sheets: the XML and the picture it names.
    ASSERT_TRUE(engine::frames::addSpriteFramesWithFile("pkg-sheet.plist"));
    auto right = engine::frames::getSpriteFrameByName("right.png");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->rect(), Rect(20, 4, 20, 20));
    EXPECT_FALSE(right->texture()->isMissing());

    // Fonts: a label lays out real text.
    auto label = engine::TTFLabel::create("Catch!", "fonts/pkg.ttf", 24);
    ASSERT_TRUE(label);
    // A label without glyphs would have no real width; six letters at size 24 are well over 20.
    EXPECT_GT(label->getContentSize().width, 20);

    // Sounds: decoded on a (dummy) device. The broken one proves decoding really happened.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Begins like a WAV file and stops after six bytes, so it can be found and read but not
    // decoded. The log line about it is the sign that the device was working.
    assetfile::mount("pkg-broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    engine::audio::open(false);
    engine::audio::playEffect("pkg-effect.wav");
    engine::audio::playEffect("pkg-broken.wav");
    engine::audio::playMusic("pkg-music.mp3", false);
    engine::audio::stopMusic();

    std::vector<std::string> lines = engine::log::takeCaptured();
    EXPECT_EQ(linesMentioning(lines, "audio: cannot decode sound pkg-broken.wav"), 1)
        << "the sound device did not decode anything";
    // The expected complaint is taken out so that the rest can be compared as a whole. Any loader
    // that missed its file and logged it would add a line and fail the comparison.
    std::erase_if(lines, [](const std::string& l) { return l.find("pkg-broken.wav") != std::string::npos; });
    // Only what the sheet itself says of its two bad frames: nothing missing, nothing broken.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "sprite sheet pkg-sheet.plist: frame outside.png lies outside its picture",
                         "sprite sheet pkg-sheet.plist: frame nonsense.png has no valid rectangle"}));
}

TEST_F(AssetFileTest, DamagedPackageFilesAreLoggedOnceAndReplaced) {
    usePackage();
    ASSERT_TRUE(engine::platform::openHeadless());
    const Bytes notXml = {'<', 'p', 'l', 'i', 's', 't', '>', '<', 'd', 'i', 'c', 't'};
    // The signature is a correct PNG one, but no valid header follows, so the failure comes from
    // decoding and not from an unknown file type.
    assetfile::mount("damaged.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3});
    assetfile::mount("damaged.plist", notXml);
    assetfile::mount("empty.plist", {});
    assetfile::mount("fonts/damaged.ttf", pattern(300));

    // The second round separates what is remembered from what is tried again: the picture and the
    // font are logged once over both rounds, each sheet once per round.
    for (int twice = 0; twice < 2; ++twice) {
        auto asset = engine::textures::get("damaged.png");
        // No size can be read from the damaged header, so the asset takes the placeholder's size.
        EXPECT_EQ(asset->size(), Size(engine::textures::kPlaceholderSize, engine::textures::kPlaceholderSize));
        EXPECT_NE(asset->texture(), nullptr);  // the placeholder
        EXPECT_TRUE(asset->isMissing());
        EXPECT_FALSE(engine::frames::addSpriteFramesWithFile("damaged.plist"));
        EXPECT_FALSE(engine::frames::addSpriteFramesWithFile("empty.plist"));
        int w = 0, h = 0;
        EXPECT_EQ(engine::gfx::renderText("fonts/damaged.ttf", 20, "Gold", w, h), nullptr);
    }
    const auto lines = engine::log::takeCaptured();
    EXPECT_EQ(linesMentioning(lines, "broken picture: damaged.png"), 1);
    EXPECT_EQ(linesMentioning(lines, "broken sprite sheet: damaged.plist"), 2);  // asked twice, said twice
    EXPECT_EQ(linesMentioning(lines, "broken sprite sheet: empty.plist"), 2);
    EXPECT_EQ(linesMentioning(lines, "cannot open font fonts/damaged.ttf"), 1);
}

TEST_F(AssetFileTest, AnOpenFontKeepsReadingItsBytesAfterUnmounting) {
    usePackage();
    ASSERT_TRUE(engine::platform::openHeadless());
    assetfile::mount("fonts/pkg-kept.ttf", fileBytes(kShippedAssets + "/fonts/Marker Felt.ttf"));
    int w = 0, h = 0;
    // Only two letters are drawn while the file is mounted, which leaves the glyphs of the second
    // text still to be read.
    engine::Texture* first = engine::gfx::renderText("fonts/pkg-kept.ttf", 18, "ab", w, h);
    ASSERT_NE(first, nullptr);
    // With the mount gone, an empty root and no such file on disk, the font cannot be opened
    // afresh. The next text can only come from the font already open, which is why it asks for the
    // same name and size.
    assetfile::unmountAll();
    // New glyphs are read from the font's stream now (a freed buffer would show under ASan).
    engine::Texture* second = engine::gfx::renderText("fonts/pkg-kept.ttf", 18, "XYZ 0123456789", w, h);
    ASSERT_NE(second, nullptr);
    // The second call overwrote w, so this measures the longer text; a few missing glyphs replaced
    // by nothing would make it narrow.
    EXPECT_GT(w, 40);
    // Textures from renderText belong to the caller here and are not in the cache that TearDown
    // clears, so the test destroys both.
    engine::gfx::destroyTexture(first);
    engine::gfx::destroyTexture(second);
}

}  // namespace
