#include "battle/GameLayer.h"

#include <cstdio>
#include <string>

#include "app/model/Format.h"
#include "app/model/GameStat.h"
#include "app/model/GameTables.h"
#include "app/model/GameTime.h"
#include "app/model/Navigation.h"
#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "battle/AddNum.h"
#include "battle/Gold.h"
#include "battle/HitEffect.h"
#include "battle/MyButtle.h"
#include "battle/NPC.h"
#include "battle/PaoHuo.h"
#include "battle/Player.h"
#include "dialogs/GameOver.h"
#include "dialogs/QianDaoLayer.h"
#include "dialogs/ShiBai.h"
#include "engine/audio/Audio.h"
#include "engine/base/DesignSize.h"
#include "engine/input/Touch.h"
#include "hud/GameUI.h"
#include "hud/GiftPill.h"
#include "hud/RenWu.h"
#include "widgets/DigitLabel.h"

using namespace engine;

namespace {

constexpr float kMidX = kDesignWidth / 2.0f, kMidY = kDesignHeight / 2.0f;  // the middle of the screen
constexpr int kSpecialWaveSeconds = 600;  // the special monster comes this long after the last one left

Ptr<CharMapLabel> addLabel(Node* parent, const std::string& text, const DigitFont& font, float x, float y, int z) {
    auto label = DigitLabel(text, font);
    label->setPosition(x, y);
    parent->addChild(label, z);
    return label;
}

// x of the i-th skill column: computed in double precision, then single.
float skillX(double base, int i) { return static_cast<float>(kDesignWidth * (base + 0.08 * i)); }

}  // namespace

GameLayer::GameLayer() = default;
GameLayer::~GameLayer() = default;

Ptr<Scene> GameLayer::CreateScene() { return createSceneWith<GameLayer>(); }

Ptr<GameLayer> GameLayer::create() { return createNode<GameLayer>(); }

bool GameLayer::init() {
    if (!Layer::init()) return false;
    InitUI();
    InitTouchInfo();
    InitKeyInfo();
    scheduleUpdate();
    return true;
}

// ----------------------------------------------------------------------------------------------
// Building the battle

void GameLayer::InitUI() {
    danli* d = danli::getInter();
    if (d->musicOn) StartMusic();
    GameStat = GameMode::Gameing;
    npcKindCount = d->GetCurrLevelRandom(d->currentLevel);
    BeiShu = 1;
    gunIndex = 0;
    gold = progress::gold.get();

    auto background = Sprite::create(levelRow(d->currentLevel).background);
    background->setPosition(kMidX, kMidY);
    addChild(background, 0);
    fireLayer = Layer::create();
    addChild(fireLayer, 0);
    player = Player::create();
    player->setPosition(kMidX, 51.2f);
    addChild(player, 0);
    gameUI = GameUI::create();
    gameUI->setPosition(0, 0);
    gameUI->btnList.onButton = [this](int tag) { ButtonAction(tag); };
    addChild(gameUI, 5);

    goldLabel = addLabel(this, std::to_string(gold), digitFont("GYShuzi.png"), 79.52f, 32, 5);
    goldLabel->setAnchorPoint({0, 0.5f});
    goldLabel->setCountUp(GameUI::kGoldCountTicks);  // the figure counts up to each arrival
    costLabel = addLabel(this, std::to_string(ShotCost()), digitFont("shuziziti.png"), kMidX, 25.6f, 5);
    costLabel->setScale(0.4f);

    levelNowTime = getTime();
    levelEndTime = levelNowTime + levelRow(d->currentLevel).seconds;
    levelTimeLabel = addLabel(this, d->GetTimeString(levelNowTime, levelEndTime), digitFont("timenumm.png"),
                              kMidX, 608, 6);

    int saved = progress::giftTime.get();
    giftReadyTime = saved == 0 ? getTime() : saved;
    nowTime = getTime();
    specialWaveTime = nowTime + kSpecialWaveSeconds;
    giftTimeLabel = addLabel(this, d->GetTimeString(nowTime, giftReadyTime), digitFont("shuzuziti1.png"), 56.8f,
                             460.8f, 5);
    giftTimeLabel->setScale(kSmallDigitScale);
    giftTimeLabel->setVisible(giftReadyTime >= nowTime);
    AddGiftPill(*giftTimeLabel);

    beiShuLabel = addLabel(this, formatInt("0%d", BeiShu), digitFont("HeiNum.png"), 391.92f, 38.4f, 5);
    beiShuLabel->setScale(0.5f);

    npcLayer = Layer::create();
    addChild(npcLayer, 1);
    spawnTicks = 0;
    CreateNPC();

    InitButtlesData();
    specialWavePhase = 0;

    playerLevel = progress::playerLevel.get();
    experience = progress::experience.get();
    experienceNeeded = experienceToLevelUp(playerLevel);
    gameUI->SetDengJI(playerLevel);
    gameUI->SetJingYan(static_cast<float>(experience) / static_cast<float>(experienceNeeded) * 100.0f);

    // The daily sign-in: the first battle of a day opens the calendar over the paused battle.
    if (NodePtr qianDao = QianDaoIfDue()) OpenDialog(GameMode::qiandao, qianDao, 7);

    for (int i = 0; i < 3; ++i) {
        auto bar = ProgressTimer::create(Sprite::create("CDSprite.png"));
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({0, 1});
        bar->setPercentage(0);
        bar->setPosition(skillX(0.78, i), 128);
        addChild(bar, 5);
        skillTimers.push_back(bar);
        skillCount[static_cast<size_t>(i)] = progress::skillCharges(i + 1).get();
        auto count = addLabel(this, std::to_string(skillCount[static_cast<size_t>(i)]), digitFont("shuziziti.png"),
                              skillX(0.8, i), 102.4f, 5);
        count->setScale(kSmallDigitScale);
        skillCountLabels.push_back(count);
        auto seconds = addLabel(this, "10", digitFont("HuangNum.png"), skillX(0.78, i), 140.8f, 5);
        seconds->setVisible(false);
        skillCdLabels.push_back(seconds);
        skillCd[static_cast<size_t>(i)] = 0;
    }

    LevelTasks row = d->getGuanKaData(progress::maxLevel.get());
    for (int k = 1; k <= 3; ++k) {
        int kind = row[static_cast<size_t>(2 * (k - 1))];
        taskTarget[static_cast<size_t>(k)] = row[static_cast<size_t>(2 * (k - 1) + 1)];
        taskRemaining[static_cast<size_t>(k)] =
            taskTarget[static_cast<size_t>(k)] - progress::taskCount(k).get();
        if (kind != -1) CreateRenWuSp(k - 1, kind, taskRemaining[static_cast<size_t>(k)]);
    }
}

void GameLayer::InitButtlesData() {
    for (int i = 0; i < 5; ++i) {
        ammo[static_cast<size_t>(i)] = progress::ammo(i + 1).get();
        auto sign = Sprite::create("wuxian.png");
        sign->setPosition(80.0f * i + 738.88f, 60.8f);
        addChild(sign, 6);
        auto label = addLabel(this, "", digitFont("shuziziti.png"), 80.0f * i + 795.68f, 25.6f, 6);
        label->setScale(kSmallDigitScale);
        label->setAnchorPoint({1, 0.5f});
        bool unlimited = ammo[static_cast<size_t>(i)] == -1;
        label->setString(unlimited ? "0" : std::to_string(ammo[static_cast<size_t>(i)]));
        label->setVisible(!unlimited);
        sign->setVisible(unlimited);
        unlimitedSigns.push_back(sign);
        ammoLabels.push_back(label);
    }
}

// The read-out follows the count it shows: a gun that became permanent during the battle shows
// the unlimited sign instead of "-1" (the label still reads the number, hidden), and one that
// stopped being permanent shows its count again.
void GameLayer::ShowAmmo(size_t slot) {
    if (slot >= ammoLabels.size() || !ammoLabels[slot]) return;
    const bool unlimited = ammo[slot] == SavedInt::kUnlimited;
    ammoLabels[slot]->setString(std::to_string(ammo[slot]));
    ammoLabels[slot]->setVisible(!unlimited);
    if (slot < unlimitedSigns.size() && unlimitedSigns[slot]) unlimitedSigns[slot]->setVisible(unlimited);
}

void GameLayer::InitTouchInfo() {
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](const Touch& touch) {
        bool claimed = TouchBegan(touch.getLocation());
        HoldBegan(touch.id, touch.getLocation());
        return claimed;
    };
    listener->onTouchMoved = [this](const Touch& touch) { HoldMoved(touch.id, touch.getLocation()); };
    listener->onTouchEnded = [this](const Touch& touch) { HoldEnded(touch.id); };
    listener->onTouchCancelled = [this](const Touch& touch) { HoldEnded(touch.id); };
    touch::addListener(listener, this);
}

// ----------------------------------------------------------------------------------------------
// The frame

void GameLayer::update(float) {
    danli* d = danli::getInter();
    nowTime = getTime();
    if (nowTime < giftReadyTime) {
        giftTimeLabel->setString(d->GetTimeString(nowTime, giftReadyTime));
        giftTimeLabel->setVisible(true);
    } else {
        giftTimeLabel->setVisible(false);
    }
    gameUI->ShowGiftReady(nowTime >= giftReadyTime);

    if (GameStat == GameMode::jixu) {
        levelEndTime = getTime() + pausedRemaining;
        GameStat = GameMode::Gameing;
        GameHuifu();
    } else if (GameStat == GameMode::backChooseMap) {
        touch::removeListenersForTarget(this);
        BackStartLayer();
    } else if (GameStat == GameMode::Gameing) {
        ActiveFrame();
    } else if (GameStat == GameMode::shengji) {
        levelEndTime = getTime() + pausedRemaining;
        GameStat = GameMode::Gameing;
        GameHuifu();
        LevelUpBonus();
        if (pauseAfterBanner) PauseIfRunning();
    }
    HoldToFire();
}

void GameLayer::ActiveFrame() {
    danli* d = danli::getInter();
    levelNowTime = getTime();
    if (levelNowTime >= levelEndTime) {
        GameStat = GameMode::TimeOver;
        int stars = BackPingFen();
        if (stars >= 1) {
            d->levelStars = stars;
            addChild(GameOver::create(), 10);
        } else {
            addChild(ShiBai::create(), 9);
        }
    }
    // Past the end (back from the background, say) the clock reads zero, never a negative time.
    levelTimeLabel->setString(levelNowTime >= levelEndTime ? "00/00"
                                                           : d->GetTimeString(levelNowTime, levelEndTime));

    if (specialWaveTime == nowTime) {
        specialWavePhase = 1;
        spawnTicks = 0;
        d->npcSpeedFactor = 3;
    }

    gold = progress::gold.get();
    goldLabel->setString(std::to_string(gold));
    for (size_t i = 0; i < 5; ++i) {
        ammo[i] = progress::ammo(static_cast<int>(i) + 1).get();  // slot i is gun i + 1
        ShowAmmo(i);
    }

    Buttleupdate();
    NPCupdate();
    GoldUpdate();
    AddNumUpdate();
    EffectUpdate();
    PaoHuoUpdate();
    UpdateCD();

    if (specialWavePhase == 1 && npcs.empty()) {
        if (auto special = NPC::CreateNPC(1, levelRow(d->currentLevel).specialKind)) {
            special->setPosition(-300, 220);
            npcLayer->addChild(special, 250 - 220);
            npcs.push_back(special);
        }
        d->npcSpeedFactor = 1;
        specialWavePhase = 2;
    }
    if (specialWavePhase == 2 && npcs.empty()) {
        specialWavePhase = 0;
        specialWaveTime = nowTime + kSpecialWaveSeconds;
    }
}

// ----------------------------------------------------------------------------------------------
// Pausing, resuming, leaving

void GameLayer::GamePause() {
    for (size_t i = npcs.size(); i-- > 0;) npcs[i]->pause();
    for (auto& net : hitEffects) net->pause();
    for (auto& fire : paoHuos) fire->pause();
}

void GameLayer::GameHuifu() {
    for (size_t i = npcs.size(); i-- > 0;) npcs[i]->resume();
    for (auto& net : hitEffects) net->resume();
    for (auto& fire : paoHuos) fire->resume();
}

void GameLayer::OpenDialog(GameMode mode, const NodePtr& dialog, int z) {
    GameStat = mode;
    pausedRemaining = levelEndTime - nowTime;
    GamePause();
    if (dialog) addChild(dialog, z);
}

void GameLayer::BackStartLayer() {
    if (danli::getInter()->musicOn) audio::stopMusic(false);
    navigation::ToLevelMap();
}
