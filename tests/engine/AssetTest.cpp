// Char-map glyphs, sprite sheets and lazy pictures.
#include <string>
#include <vector>

#include "EngineFixture.h"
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
