#include "battle/MyButtle.h"

#include "app/model/GameTables.h"
#include "engine/base/DesignSize.h"

using namespace engine;

namespace {
constexpr float kFieldW = engine::kDesignWidth;
constexpr float kFieldH = engine::kDesignHeight;

// What a player sees of a bullet, drawn over its picture: its shell, larger for a stronger gun,
// and the streak it leaves, longer for a stronger gun. The bullet's own picture stays its hit
// box; the trail picture is centred on it and reaches past it.
constexpr const char* kTrails[kGuns] = {"wdp_trail.png", "jgp_trail.png", "xrzc_trail.png",
                                        "dmg_trail.png", "xgts_trail.png", "cgp_trail.png"};
}  // namespace

Ptr<MyButtle> MyButtle::CreateZD(int gun, Vec2 direction) {
    if (gun < 0 || gun >= kGuns) return nullptr;
    const Gun& g = guns()[static_cast<size_t>(gun)];
    auto bullet = std::make_shared<MyButtle>();
    bullet->initWithFile(g.bulletPicture);
    bullet->setGetZDTYPE(gun);
    bullet->finished = false;
    bullet->velocityX = direction.x * kSpeed;
    bullet->velocityY = direction.y * kSpeed;
    bullet->power = g.power;
    bullet->setScale(0.3f);
    auto trail = Sprite::create(kTrails[gun]);
    Size size = bullet->getContentSize();
    trail->setPosition(size.width / 2, size.height / 2);
    bullet->addChild(trail);
    return bullet;
}

// Shots always go upward, so there is no test at the bottom edge.
void MyButtle::Move() {
    setPosition(getPositionX() + velocityX, getPositionY() + velocityY);
    Size s = getContentSize();
    float x = getPositionX(), y = getPositionY();
    if (x < -s.width / 2 || x > kFieldW + s.width / 2 || y > kFieldH + s.height / 2) finished = true;
}
