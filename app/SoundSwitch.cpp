#include "app/SoundSwitch.h"

#include "app/Controls.h"
#include "app/danli.h"
#include "battle/GameLayer.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/store/SettingsStore.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

Node* runningLayer() {
    Scene* scene = director::getRunningScene();
    return scene ? scene->getLayer() : nullptr;
}

}  // namespace

void ToggleSound() {
    danli* d = danli::getInter();
    Node* layer = runningLayer();
    if (auto* title = dynamic_cast<StartLayer*>(layer); title && title->musicBtn) {
        title->BtnCallBack(title->musicBtn.get(), ui::TouchEventType::ENDED);  // the button's own tap
    } else {
        d->musicOn = d->musicOn != 0 ? 0 : 1;
        settings().setInt("ismusic", d->musicOn);
    }
    if (d->musicOn == 0) {
        audio::stopMusic(false);
    } else if (auto* battle = dynamic_cast<GameLayer*>(layer)) {
        battle->StartMusic();
    }
}

bool SoundKey(const KeyEvent& key) {
    if (controlFor(key).command != Command::Sound) return false;
    ToggleSound();
    return true;
}
