// The player's hand in the battle: the touch dispatch (display buttons, else a shot), the
// display buttons' actions, the shot with its bullets and muzzle fire, and the fire's removal;
// keys and controller buttons, which press the display buttons through the same actions, and
// hold to fire, whose every shot is a tap.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/model/Controls.h"
#include "app/model/Format.h"
#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "app/model/GameTime.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "battle/PaoHuo.h"
#include "battle/Player.h"
#include "engine/audio/Audio.h"
#include "engine/input/Keys.h"
#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"
#include "hud/GameUI.h"
#include "widgets/DialogLayer.h"

using namespace engine;

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kScatterAngle = 0.5235988f;  // 30 degrees either side of the main bullet
constexpr int kMaxBeiShu = 6;
constexpr int kGiftSeconds = 300;
constexpr int kGiftGold = 100;
constexpr float kGiftDropBelow = 50;

constexpr int kGunCount = kTagLastGun - kTagFirstGun + 1;
constexpr int kKeyTapTouch = 7;     // the touch of Space's tap at the pointer
constexpr int kRepeatTapTouch = 8;  // the touch of each repeated shot while fire is held

// A tap through the touch dispatch, exactly as a finger would give it.
void tapAt(int id, Vec2 at) {
    touch::deliver(TouchPhase::Began, id, at);
    touch::deliver(TouchPhase::Ended, id, at);
}

// Unit vector of v; a zero vector (a target on the cannon itself) points straight up.
Vec2 unit(Vec2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len == 0) return {0, 1};
    return {v.x / len, v.y / len};
}

// Engine rotation (clockwise from straight up) of a direction.
float rotationOf(Vec2 v) { return 90.0f - std::atan2(v.y, v.x) * kRadToDeg; }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Touch dispatch

bool GameLayer::TouchBegan(Vec2 location) {
    if (gameUI && gameUI->btnList.pressAt(location)) return true;
    if (!(location.y > player->getPositionY())) return true;  // at or below the cannon

    int cost = ShotCost() * BeiShu;
    if (gold < cost) {  // not enough gold: the gold shop instead of a shot
        OpenGoldShop();
        return true;
    }
    if (gunIndex != 0) {
        size_t slot = static_cast<size_t>(gunIndex - 1);
        if (ammo[slot] != -1) {
            if (ammo[slot] < 1) {  // an empty gun: the ammunition shop instead of a shot
                OpenAmmoShop();
                return true;
            }
            ammo[slot] = progress::ammo(gunIndex).add(-1);
            ShowAmmo(slot);
        }
    }
    player->SetPlayerAngle(location);
    CreateButtle(location);
    gold = progress::gold.add(-cost);
    return true;
}

void GameLayer::ButtonAction(int tag) {
    if (tag >= kTagFirstGun && tag <= kTagLastGun) {
        int gun = tag - kTagFirstGun;
        gameUI->SetGunFG(gun);
        player->ChangeGun(gun);
        gunIndex = gun;
        costLabel->setString(formatInt("%d", ShotCost()));
        return;
    }
    switch (tag) {
    case kTagBeiShu:
        BeiShu = BeiShu >= kMaxBeiShu ? 1 : BeiShu + 1;
        beiShuLabel->setString(formatInt("0%d", BeiShu));
        break;
    case kTagGift: {
        if (nowTime < giftReadyTime) break;
        giftReadyTime = getTime() + kGiftSeconds;
        progress::giftTime.setTime(giftReadyTime);
        giftTimeLabel->setVisible(true);
        if (Node* button = gameUI->btnList.find(kTagGift)) {
            Vec2 at = button->getPosition();
            CreateGold({at.x, at.y - kGiftDropBelow}, kGiftGold);
        }
        break;
    }
    case kTagGoldShop:
        OpenGoldShop();
        break;
    case kTagPause:
        OpenPause();
        break;
    case kTagAmmoShop:
        OpenAmmoShop();
        break;
    case kTagGiftPack:
        OpenGiftPack();
        break;
    case kTagSkillShop:
        OpenSkillShop();
        break;
    default:
        if (tag >= kTagSkill1 && tag <= kTagSkill3) UseSkill(tag - kTagSkill1);
        break;  // any other tag does nothing
    }
}

// ----------------------------------------------------------------------------------------------
// Keys and controller buttons: each presses a display button, or taps at the pointer

void GameLayer::InitKeyInfo() {
    auto listener = KeyListener::create();
    listener->onKey = [this](const KeyEvent& key) { return KeyPressed(key); };
    keys::addListener(listener, this);
}

bool GameLayer::KeyPressed(const KeyEvent& key) {
    const Control control = controlFor(key);
    switch (control.command) {
    case Command::Fire:
        tapAt(kKeyTapTouch, pointer::position());
        return true;
    case Command::PrevGun:
    case Command::NextGun: {
        const int step = control.command == Command::NextGun ? 1 : kGunCount - 1;
        gameUI->btnList.press(kTagFirstGun + (gunIndex + step) % kGunCount);
        return true;
    }
    default:
        return gameUI->btnList.pressFor(key);  // the display's buttons, as the display binds them
    }
}

void GameLayer::PauseIfRunning() {
    if (GameStat != GameMode::Gameing) return;
    for (const NodePtr& child : getChildren()) {
        if (dynamic_cast<DialogLayer*>(child.get())) {
            // The level-up banner is over the battle: it goes by itself and the battle would run
            // on with nobody at the window, so the pause waits for it.
            pauseAfterBanner = true;
            return;
        }
    }
    pauseAfterBanner = false;
    ButtonAction(kTagPause);
}

void GameLayer::FocusBack() { pauseAfterBanner = false; }

// ----------------------------------------------------------------------------------------------
// Hold to fire: the press is the first shot; every 10th frame after, a tap where the touch is

bool GameLayer::OnField(Vec2 location) const {
    if (!player || !(location.y > player->getPositionY())) return false;
    return !(gameUI && gameUI->btnList.at(location));
}

void GameLayer::HoldBegan(int touchId, Vec2 location) {
    if (touchId == kRepeatTapTouch) return;  // a repeated shot is no new hold
    // Only a shot holds: a display button, a press under the cannon or an opened shop does not.
    if (!OnField(location) || GameStat != GameMode::Gameing) return;
    heldTouch = touchId;
    heldLocation = location;
    heldFrames = 0;
}

void GameLayer::HoldMoved(int touchId, Vec2 location) {
    if (touchId == heldTouch) heldLocation = location;
}

void GameLayer::HoldEnded(int touchId) {
    if (touchId == heldTouch) heldTouch = -1;
}

void GameLayer::HoldToFire() {
    const bool running = GameStat == GameMode::Gameing;
    pointer::setShape(running && OnField(pointer::position()) ? pointer::Shape::Crosshair : pointer::Shape::Arrow);
    if (heldTouch < 0) return;
    if (!running) {  // a shop opened (the purse or the gun ran empty), the pause, the end
        heldTouch = -1;
        return;
    }
    if (++heldFrames % kHoldRepeatFrames != 0 || !OnField(heldLocation)) return;
    NodePtr keep = self();  // the tap may open a dialog or end the battle
    tapAt(kRepeatTapTouch, heldLocation);
    if (GameStat != GameMode::Gameing) heldTouch = -1;
}

void GameLayer::StartMusic() { audio::playMusic(kMusic, true); }

void GameLayer::onExit() {
    pointer::setShape(pointer::Shape::Arrow);
    Layer::onExit();
}

// ----------------------------------------------------------------------------------------------
// Shots

int GameLayer::ShotCost() const { return guns()[static_cast<size_t>(gunIndex)].cost; }

void GameLayer::CreateButtle(Vec2 target) {
    GunMucis();
    Vec2 p = player->getPosition();
    Vec2 toTarget = target - p;
    Vec2 d = unit(toTarget);
    float h = player->getContentSize().height;
    float theta = rotationOf(toTarget);
    Vec2 start = p + d * (h * 0.6f);

    auto addBullet = [&](Vec2 direction, float rotation) {
        auto bullet = MyButtle::CreateZD(gunIndex, direction);
        if (!bullet) return;
        bullet->setPosition(start);
        bullet->setRotation(rotation);
        addChild(bullet, 2);
        bullets.push_back(bullet);
    };
    addBullet(d, theta);

    if (skillCd[1] > 0) {  // the scatter skill: two more bullets, 30 degrees either side
        float dist = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
        float alpha = std::atan2(toTarget.y, toTarget.x);
        for (float side : {kScatterAngle, -kScatterAngle}) {
            float a = alpha + side;
            Vec2 aim = p + Vec2(std::cos(a), std::sin(a)) * dist;
            addBullet(unit(aim - p), rotationOf(aim - p));
        }
    }

    Vec2 fire = p + d * (h * 0.4f);
    CreatePaoHuo(fire.x, fire.y, theta);
}

int GameLayer::BackZDHaveNPC(MyButtle* bullet, NPC* npc) {
    if (!bullet || !npc) return 0;
    const auto& ids = bullet->hitNpcs;
    return std::find(ids.begin(), ids.end(), npc->npcId) != ids.end() ? 1 : 0;
}

void GameLayer::GunMucis() {
    if (!danli::getInter()->musicOn) return;
    audio::playEffect(formatInt("music/pao%d.mp3", gunIndex + 1), 1.0f, 0.0f, 1.0f);
}

// ----------------------------------------------------------------------------------------------
// Muzzle fire

void GameLayer::CreatePaoHuo(float x, float y, float rotation) {
    auto fire = PaoHuo::create();
    if (!fire) return;
    fire->setPosition(x, y);
    fire->setRotation(rotation);
    fireLayer->addChild(fire);
    paoHuos.push_back(fire);
}

// At most one finished fire goes per frame, the first in the list.
void GameLayer::PaoHuoUpdate() {
    auto it = std::find_if(paoHuos.begin(), paoHuos.end(), [](const auto& f) { return f->finished; });
    if (it == paoHuos.end()) return;
    (*it)->removeFromParent();
    paoHuos.erase(it);
}
