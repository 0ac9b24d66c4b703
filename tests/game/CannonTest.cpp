// The cannon's turn, a bullet's start and flight out of the field, and the muzzle fire's timing.
#include <string>

#include "GameFixture.h"
#include "app/model/GameTables.h"
#include "battle/MyButtle.h"
#include "battle/PaoHuo.h"
#include "battle/Player.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Exercises the cannon, its bullets and the muzzle fire one at a time, with no battle around them.
// Aiming is checked on a cannon standing at (568, 51.2), where its angle comes from the target's
// offset. Bullets are made from a gun index and a direction, then moved by hand, one call per
// step. The muzzle fire is the exception: its animation advances with the director's ticks, so it
// has to sit in a running scene first.
TEST_F(GameTest, CannonTurnsClockwiseFromStraightUpTowardTheTarget) {
    auto cannon = Player::create();
    ASSERT_TRUE(cannon);
    cannon->setPosition(568, 51.2f);
    struct Case {
        Vec2 target;
        float rotation;
    } cases[] = {
        {{568, 300}, 0},          // straight up
        {{800, 283.2f}, 45},      // up and right: clockwise
        {{336, 283.2f}, -45},     // up and left
        {{900, 51.2f}, 90},       // level with the cannon, to the right
        {{100, 51.2f}, -90},      // to the left
    };
    for (const Case& c : cases) {
        // The angle is absolute, since one cannon serves every case and goes straight from 45 to
        // -45. For (800, 283.2) the offset is 232 right and 232 up, hence 45.
        cannon->SetPlayerAngle(c.target);
        EXPECT_NEAR(cannon->getRotation(), c.rotation, 1e-3) << c.target.x << "," << c.target.y;
    }
}

TEST_F(GameTest, ChangingTheGunShowsItsPictureAndKeepsWhereTheCannonStandsAndPoints) {
    auto cannon = Player::create();
    ASSERT_TRUE(cannon);
    EXPECT_EQ(cannon->pictureName(), "gun1.png");
    cannon->setPosition(568, 51.2f);
    // A rotation other than zero is needed here, or a picture change that reset the angle would go
    // unnoticed.
    cannon->setRotation(30);
    for (int gun = 0; gun < kGuns; ++gun) {
        cannon->ChangeGun(gun);
        EXPECT_EQ(cannon->pictureName(), guns()[static_cast<size_t>(gun)].cannonPicture);
        // The cannon takes the size of its new picture.
        EXPECT_EQ(cannon->getContentSize(), Sprite::create(guns()[static_cast<size_t>(gun)].cannonPicture)->getContentSize());
        EXPECT_EQ(cannon->getPosition(), Vec2(568, 51.2f));
        EXPECT_FLOAT_EQ(cannon->getRotation(), 30);
    }
    cannon->ChangeGun(6);  // no such gun: the cannon stays as it is
    // Indexes start at 0 and picture names at 1, so gun6.png is what index 5 left behind in the
    // loop, not a picture for index 6.
    EXPECT_EQ(cannon->pictureName(), "gun6.png");
}

TEST_F(GameTest, EveryGunFiresItsOwnBulletAtEightUnitsAFrame) {
    const char* pictures[] = {"wdp_bullet.png", "jgp_bullet.png", "xrzc_bullet.png",
                              "dmg_bullet.png", "xgts_bullet.png", "cgp_bullet.png"};
    for (int gun = 0; gun < kGuns; ++gun) {
        auto bullet = MyButtle::CreateZD(gun, {0.6f, 0.8f});
        ASSERT_TRUE(bullet);
        EXPECT_EQ(bullet->getGetZDTYPE(), gun);
        EXPECT_EQ(bullet->power, gun + 1);
        EXPECT_EQ(bullet->pictureName(), pictures[gun]);
        // The direction (0.6, 0.8) has length 1, so the velocity is 8 times each part: 4.8 and
        // 6.4.
        EXPECT_FLOAT_EQ(bullet->velocityX, 4.8f);
        EXPECT_FLOAT_EQ(bullet->velocityY, 6.4f);
        EXPECT_FLOAT_EQ(bullet->getScaleX(), 0.3f);
        EXPECT_FLOAT_EQ(bullet->getScaleY(), 0.3f);
        EXPECT_FALSE(bullet->finished);
        EXPECT_TRUE(bullet->hitNpcs.empty());
    }
    // One index below the range and one above it: both must give a null pointer, not a bullet of
    // some default gun.
    EXPECT_FALSE(MyButtle::CreateZD(-1, {0, 1}));
    EXPECT_FALSE(MyButtle::CreateZD(6, {0, 1}));
}

// The edges are half the unscaled picture (62 x 90 for gun 0) beyond the field; the bottom has none.
TEST_F(GameTest, ABulletHasLeftOnlyOnceItsHalfPictureIsPastALeftRightOrTopEdge) {
    struct Case {
        const char* what;
        Vec2 before;     // position before one move
        Vec2 direction;
        bool finished;
    } cases[] = {
        {"left, exactly on the edge", {-23, 300}, {-1, 0}, false},   // -31
        {"left, past it", {-23.1f, 300}, {-1, 0}, true},
        {"right, exactly on the edge", {1159, 300}, {1, 0}, false},  // 1167
        {"right, past it", {1159.1f, 300}, {1, 0}, true},
        {"top, exactly on the edge", {568, 677}, {0, 1}, false},     // 685
        {"top, past it", {568, 677.1f}, {0, 1}, true},
        {"far below the field", {568, -500}, {0, -1}, false},
    };
    for (const Case& c : cases) {
        auto bullet = MyButtle::CreateZD(0, c.direction);
        ASSERT_TRUE(bullet);
        bullet->setPosition(c.before);
        // One call both steps and tests the edge, on the new position and strictly. With half of
        // 62 being 31, a start at -23 lands on -31 and stays in flight, while -23.1 lands on -31.1
        // and is finished.
        bullet->Move();
        EXPECT_EQ(bullet->finished, c.finished) << c.what;
        EXPECT_NEAR(bullet->getPositionX(), c.before.x + 8 * c.direction.x, 1e-3) << c.what;
        EXPECT_NEAR(bullet->getPositionY(), c.before.y + 8 * c.direction.y, 1e-3) << c.what;
    }
}

TEST_F(GameTest, MuzzleFirePlaysFiveFramesOfATenthOfASecondThenIsFinished) {
    auto scene = Scene::create();
    director::runWithScene(scene);
    auto fire = PaoHuo::create();
    ASSERT_TRUE(fire);
    scene->addChild(fire);
    ASSERT_EQ(fire->fireFrames.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fire->fireFrames[static_cast<size_t>(i)]->name(), "paohuo" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(fire->fireFrames[static_cast<size_t>(i)]->rect(), Rect(0, 0, 50, 51));
    }
    EXPECT_EQ(fire->pictureName(), "paohuo1.png");
    std::string shown;
    // Five frames of six ticks make 30, so 29 ticks stop just short of the end.
    for (int tick = 1; tick <= 29; ++tick) {
        director::tick();
        // Samples ticks 1, 7, 13, 19 and 25, the first of each frame. Character 6 of the picture
        // name is the digit after "paohuo".
        if (tick % 6 == 1) shown += fire->pictureName().substr(6, 1);
    }
    EXPECT_EQ(shown, "12345");
    EXPECT_FALSE(fire->finished);
    director::tick();
    EXPECT_TRUE(fire->finished);
}
