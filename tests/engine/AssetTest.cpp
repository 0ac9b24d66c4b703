// Char-map glyphs, sprite sheets and lazy pictures.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Labels.h"

using namespace engine;

TEST_F(EngineTest, CharMapPicksGlyphsInCharacterOrderRowByRow) {
    // glyphs_30x20.png holds 3 x 10 glyphs: 10 columns, 2 rows, 20 characters from '/'.
    auto label = CharMapLabel::create("", "glyphs_30x20.png", 3, 10, '/');
    ASSERT_TRUE(label);
    struct Case {
        unsigned char c;
        bool has;
        Rect rect;
    } cases[] = {
        {'/', true, {0, 0, 3, 10}},  {'0', true, {3, 0, 3, 10}},   {'8', true, {27, 0, 3, 10}},
        {'9', true, {0, 10, 3, 10}}, {'B', true, {27, 10, 3, 10}}, {'C', false, {}},
        {'.', false, {}},            {255, false, {}},             {' ', false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.c)));
        Rect r;
        EXPECT_EQ(label->glyphRect(c.c, r), c.has);
        if (c.has) { EXPECT_EQ(r, c.rect); }
    }
}

TEST_F(EngineTest, CharMapSizeFollowsItsTextAndSameTextIsNoChange) {
    auto label = CharMapLabel::create("02/05", "glyphs_30x20.png", 3, 10, '/');
    EXPECT_EQ(label->getContentSize(), Size(15, 10));
    label->setString("100/00");
    EXPECT_EQ(label->getContentSize(), Size(18, 10));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 10));
}

// A counting figure: its text is the new one at once, and only what it draws climbs there over
// the ticks it was given, from whatever it was drawing when the new number came.
TEST_F(EngineTest, CharMapCountsUpToALargerNumberWhileItsTextIsTheNewOne) {
    runScene();
    auto label = CharMapLabel::create("1000", "glyphs_30x20.png", 3, 10, '/');
    label->setCountUp(10);
    label->setString("1100");
    EXPECT_EQ(label->getString(), "1100");
    EXPECT_EQ(label->shownText(), "1000");
    ticks(5);
    const int halfway = std::stoi(label->shownText());
    EXPECT_GT(halfway, 1050) << "the count eases out: most of the way in the first half";
    EXPECT_LT(halfway, 1100);
    label->setString("1200");  // another arrival mid-count starts from what is drawn now
    EXPECT_EQ(label->shownText(), std::to_string(halfway));
    ticks(10);
    EXPECT_EQ(label->shownText(), "1200");

    const struct {
        const char* what;
        const char* next;
    } atOnce[] = {{"a smaller number (gold spent)", "900"}, {"no number", "04/05"}, {"empty", ""}};
    for (const auto& c : atOnce) {
        SCOPED_TRACE(c.what);
        label->setString("1200");
        ticks(10);
        label->setString(c.next);
        EXPECT_EQ(label->shownText(), c.next);
    }
    auto plain = CharMapLabel::create("5", "glyphs_30x20.png", 3, 10, '/');  // no count-up asked
    plain->setString("9");
    EXPECT_EQ(plain->shownText(), "9");
}

// A count moves on the tick after the number changes, however small the step: a coin of 1 gold
// must show in the figure while its "+1" still rises, not half a second later at the count's end.
TEST_F(EngineTest, CharMapCountMovesOnTheFirstTickAndNeverPassesItsNumber) {
    runScene();
    for (int step : {1, 3, 130}) {
        SCOPED_TRACE(step);
        auto label = CharMapLabel::create("1000", "glyphs_30x20.png", 3, 10, '/');
        label->setCountUp(30);
        label->setString(std::to_string(1000 + step));
        int shown = std::stoi(label->shownText());
        EXPECT_EQ(shown, 1000);  // the tick of the change still draws the old figure
        for (int tick = 1; tick <= 30; ++tick) {
            ticks(1);
            const int now = std::stoi(label->shownText());
            if (tick == 1) {
                EXPECT_GT(now, 1000) << "the first tick after the change shows a step";
            }
            EXPECT_GE(now, shown) << "tick " << tick;
            EXPECT_LE(now, 1000 + step) << "tick " << tick;
            shown = now;
        }
        EXPECT_EQ(shown, 1000 + step);
    }
}

TEST_F(EngineTest, SpriteSheetRegistersFramesInsideItsPicture) {
    EXPECT_TRUE(frames::addSpriteFramesWithFile("sheet.plist"));
    auto left = frames::getSpriteFrameByName("left.png");
    auto right = frames::getSpriteFrameByName("right.png");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->rect(), Rect(0, 0, 20, 24));
    EXPECT_EQ(right->rect(), Rect(20, 4, 20, 20));
    EXPECT_EQ(left->texture(), right->texture());  // one picture for the sheet
    EXPECT_FALSE(frames::hasSpriteFrame("outside.png"));
    EXPECT_FALSE(frames::hasSpriteFrame("nonsense.png"));
    auto lines = log::takeCaptured();
    EXPECT_EQ(lines, (std::vector<std::string>{"sprite sheet sheet.plist: frame outside.png lies outside its picture",
                                               "sprite sheet sheet.plist: frame nonsense.png has no valid rectangle"}));
    auto sprite = Sprite::createWithSpriteFrameName("right.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    EXPECT_EQ(sprite->pictureName(), "right.png");
}

TEST_F(EngineTest, BrokenOrMissingSheetsAndFramesAreLoggedAndDrawnAsPlaceholders) {
    EXPECT_FALSE(frames::addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(frames::addSpriteFramesWithFile("absent.plist"));
    auto a = Sprite::createWithSpriteFrameName("nowhere.png");
    auto b = Sprite::createWithSpriteFrameName("nowhere.png");
    auto c = Sprite::create("nothing.png");
    EXPECT_EQ(a->getContentSize(), Size(textures::kPlaceholderSize, textures::kPlaceholderSize));
    EXPECT_EQ(c->getContentSize(), Size(textures::kPlaceholderSize, textures::kPlaceholderSize));
    auto lines = log::takeCaptured();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("broken sprite sheet: broken.plist", 0), 0u);
    EXPECT_EQ(lines[1], "missing sprite sheet: absent.plist");
    EXPECT_EQ(lines[2], "missing sprite frame: nowhere.png");  // once, though asked twice
    EXPECT_EQ(lines[3], "missing picture: nowhere.png");
    EXPECT_EQ(lines[4], "missing picture: nothing.png");
}

TEST_F(EngineTest, RegisteringFramesDecodesNothing) {
    int before = textures::decodedCount();
    frames::addSpriteFrame(SpriteFrame::create("picture_40x24.png", {0, 0, 40, 24}), "whole.png");
    auto s = Sprite::createWithSpriteFrameName("whole.png");
    EXPECT_EQ(s->getContentSize(), Size(40, 24));
    EXPECT_FALSE(s->getSpriteFrame()->texture()->isDecoded());
    EXPECT_EQ(textures::decodedCount(), before);
}

// Memory follows the scene: a picture is kept while it is drawn, let go once a new scene has
// drawn its first frame without it, or once it has not been drawn for kIdleFrames frames, and
// decoded again - the same pixels - when it is drawn again.
TEST_F(EngineTest, PicturesAreHeldWhileTheSceneDrawsThem) {
    ASSERT_TRUE(platform::openHeadless());
    auto frame = [] {
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
    };
    auto held = [](const char* name) { return textures::get(name)->isDecoded(); };
    auto sceneWith = [](bool picture) {
        auto scene = Scene::create();
        auto label = CharMapLabel::create("05", "glyphs_30x20.png", 3, 10, '/');
        label->setPosition(300, 100);
        scene->addChild(label);
        if (picture) {
            auto sprite = Sprite::create("picture_40x24.png");
            sprite->setPosition(100, 100);
            scene->addChild(sprite, 0, 7);
        }
        return scene;
    };
    auto change = [](const Ptr<Scene>& scene) {
        director::replaceScene(scene);
        director::tick();
    };

    director::runWithScene(sceneWith(true));
    frame();
    const Color4B shown = gfx::pixelAt(100, 100);
    EXPECT_TRUE(held("picture_40x24.png") && held("glyphs_30x20.png"));
    EXPECT_EQ(textures::heldCount(), 2);
    EXPECT_EQ(textures::heldBytes(), (40 * 24 + 30 * 20) * 4);

    change(sceneWith(false));
    EXPECT_TRUE(held("picture_40x24.png")) << "let go before the new scene drew anything";
    frame();
    EXPECT_FALSE(held("picture_40x24.png")) << "not drawn by the new scene";
    EXPECT_TRUE(held("glyphs_30x20.png"));
    EXPECT_EQ(textures::heldCount(), 1);

    const int decodedBefore = textures::decodedCount();
    auto third = sceneWith(true);
    change(third);
    frame();
    EXPECT_EQ(textures::decodedCount(), decodedBefore + 1) << "decoded again when drawn again";
    const Color4B again = gfx::pixelAt(100, 100);
    EXPECT_EQ(std::vector<int>({again.r, again.g, again.b}), std::vector<int>({shown.r, shown.g, shown.b}));

    // Hidden inside one scene: let go after kIdleFrames drawn frames without it, not before.
    third->getChildByTag(7)->setVisible(false);
    for (int64_t i = 0; i < textures::kIdleFrames - 1; ++i) frame();
    EXPECT_TRUE(held("picture_40x24.png"));
    for (int64_t i = 0; i < textures::kIdleFrames + 1; ++i) frame();
    EXPECT_FALSE(held("picture_40x24.png"));
    EXPECT_TRUE(held("glyphs_30x20.png"));
}

// A scene's first frame decodes the pictures it shows side by side before drawing them: the same
// pixels as pictures decoded one by one, each decoded once, and a missing one still a placeholder.
TEST_F(EngineTest, AScenesFirstFrameDecodesItsPicturesAhead) {
    ASSERT_TRUE(platform::openHeadless());
    auto build = [] {
        auto scene = Scene::create();
        auto picture = Sprite::create("picture_40x24.png");
        picture->setPosition(100, 100);
        picture->setRotation(30);
        scene->addChild(picture);
        auto label = CharMapLabel::create("0123", "glyphs_30x20.png", 3, 10, '/');
        label->setPosition(300, 100);
        label->setScale(4);
        scene->addChild(label);
        auto missing = Sprite::create("no_such_picture.png");
        missing->setPosition(500, 100);
        scene->addChild(missing);
        return scene;
    };
    auto firstFrame = [&] {
        director::runWithScene(build());
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
        std::vector<int> px;
        for (int x = 60; x < 540; x += 3) {
            for (int y = 80; y < 120; y += 5) {
                Color4B c = gfx::pixelAt(x, y);
                px.insert(px.end(), {c.r, c.g, c.b});
            }
        }
        director::end();
        return px;
    };
    textures::get("picture_40x24.png")->texture();  // decoded one by one before the frame
    textures::get("glyphs_30x20.png")->texture();
    const std::vector<int> oneByOne = firstFrame();
    textures::clear();
    log::takeCaptured();

    const int before = textures::decodedCount();
    const std::vector<int> ahead = firstFrame();
    EXPECT_EQ(textures::decodedCount(), before + 2);
    EXPECT_EQ(textures::heldCount(), 2);
    EXPECT_TRUE(ahead == oneByOne) << "the pictures decoded ahead draw differently";
    const auto lines = log::takeCaptured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("missing picture: no_such_picture.png")), 1);
}
