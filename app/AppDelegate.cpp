#include "app/AppDelegate.h"

#include "app/SoundSwitch.h"
#include "app/model/GameStat.h"
#include "app/model/GameTime.h"
#include "app/model/PlayerOptions.h"
#include "app/model/Progress.h"
#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/DesignSize.h"
#include "engine/base/Log.h"
#include "engine/input/Keys.h"
#include "engine/scene/Director.h"
#include "engine/scene/SaveNotice.h"
#include "screens/StartLayer.h"

using namespace engine;

bool AppDelegate::applicationDidFinishLaunching() {
    if (!view::exists() && !view::create(title())) return false;
    director::setDisplayStats(false);
    view::setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::SHOW_ALL);
    files::addSearchPath("Gun");
    files::addSearchPath("npc");
    files::addSearchPath("renwuicon");
    saveNotice::setFont("fonts/Quicksand-Bold.ttf");  // the body font: a notice is read
    InitUSERDate();
    options::ApplySaved();
    uisound::InstallButtonClick();
    static const int soundKey = keys::addGlobalHandler(SoundKey);  // M, anywhere, once per process
    (void)soundKey;
    director::runWithScene(StartLayer::CreateScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { director::stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { director::startAnimation(); }

void AppDelegate::applicationDidLoseFocus() {
    Scene* scene = director::getRunningScene();
    if (auto* battle = dynamic_cast<GameLayer*>(scene ? scene->getLayer() : nullptr)) battle->PauseIfRunning();
}

void AppDelegate::applicationDidGainFocus() {
    Scene* scene = director::getRunningScene();
    if (auto* battle = dynamic_cast<GameLayer*>(scene ? scene->getLayer() : nullptr)) battle->FocusBack();
}

void AppDelegate::applicationControllerRemoved() { applicationDidLoseFocus(); }

// F11 and Alt+Enter save the choice as the settings' box does, so the box, the window and the
// next start agree however fullscreen was last switched.
bool AppDelegate::applicationToggleFullscreen() {
    options::SetFullscreen(!options::Fullscreen());
    return true;
}

void AppDelegate::InitUSERDate() {
    const int qiantime = progress::rewardTime.get();
    const int64_t now = getTime();
    if (progress::first.get() != 0) {
        if (now < qiantime) {
            // The clock went back (battery, network correction, a manual fix): keep the
            // player's progress and only move the sign-in reference to now.
            log::writef("clock reads %lld, before the last sign-in at %d: progress kept",
                        static_cast<long long>(now), qiantime);
            progress::rewardTime.setTime(now);
        }
        return;
    }
    progress::WriteFirstRun(now);
}

std::vector<std::pair<std::string, std::string>> AppDelegate::describeState() const {
    danli* d = danli::getInter();
    return {{"GameStat", std::string("\"") + modeWord(GameStat) + "\""},
            {"BeiShu", std::to_string(BeiShu)},
            {"npcSpeedFactor", std::to_string(d->npcSpeedFactor)},
            {"musicOn", std::to_string(d->musicOn)},
            {"currentLevel", std::to_string(d->currentLevel)},
            {"levelStars", std::to_string(d->levelStars)}};
}
