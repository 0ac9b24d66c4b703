// The game's own assets and search paths, a virtual clock, and a clean engine afterwards.
#pragma once

#include <gtest/gtest.h>

#include "BattleProbe.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/store/SettingsStore.h"
#include "screens/StartLayer.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::openHeadless();  // labels and pictures render as in a headless run
        engine::files::setRoot(TORQAL_SOURCE_ASSETS);
        for (const char* path : {"Gun", "npc", "renwuicon"}) engine::files::addSearchPath(path);
        engine::clock::useVirtual(1767225600LL * 1000000);
        engine::log::setCapture(true);
        engine::log::takeCaptured();
        resetSharedValues();  // (a test that is no GameTest, a whole game's run, may have left others)
    }
    void TearDown() override {
        engine::director::end();
        engine::frames::clear();
        engine::textures::clear();
        engine::log::setCapture(false);
        engine::clock::useSystem();
        resetSharedValues();  // (a later test that starts the whole game in this process must find them so)
        engine::platform::close();  // also releases the cached fonts
    }
    // The values screens hand to one another, as a program's start has them.
    static void resetSharedValues() {
        danli* d = danli::getInter();
        d->musicOn = 1;
        d->npcSpeedFactor = 1;
        d->currentLevel = 0;
        d->levelStars = 0;
    }
    static constexpr int64_t kSecond = 1000000;  // one second of the virtual clock
    // A touch that begins and ends at a point, delivered now.
    static void tap(engine::Vec2 p) {
        engine::touch::deliver(engine::TouchPhase::Began, 1, p);
        engine::touch::deliver(engine::TouchPhase::Ended, 1, p);
    }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) engine::director::tick();
    }
    static void advanceClock(int seconds) {
        engine::clock::setVirtual(engine::clock::nowMicros() + seconds * kSecond);
    }
    // Ready for a battle of a level: the monster frames registered, sound off, a first
    // player's progress (level 1, 1000 gold, no tasks counted), signed in for the day.
    static void prepareBattle(int level) {
        StartLayer::CreateScene();
        danli* d = danli::getInter();
        d->currentLevel = level;
        d->npcSpeedFactor = 1;
        d->musicOn = 0;
        engine::SettingsStore& s = engine::settings();
        for (const char* key : {"MaxLevel", "RenWu1", "RenWu2", "RenWu3", "jingyan", "LQTime"}) s.setInt(key, 0);
        s.setInt("Level", 1);
        s.setInt("Meney", 1000);
        markSignedInToday();
    }
    // A new battle scene, run as the first scene; returns its layer.
    static GameLayer* runBattle(engine::Ptr<engine::Scene>& scene) {
        scene = GameLayer::CreateScene();
        engine::director::runWithScene(scene);
        return static_cast<GameLayer*>(scene->getLayer());
    }
    // Today's sign-in is done, so a battle starts without the daily calendar over it.
    static void markSignedInToday() {
        engine::LocalDate today = engine::clock::localDate();
        engine::settings().setInt("qianyear", today.year);
        engine::settings().setInt("qianmonth", today.month);
        engine::settings().setInt("qianday", today.day);
    }
};
