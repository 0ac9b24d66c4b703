#include "app/SoundSwitch.h"

#include "app/model/Controls.h"
#include "app/model/PlayerOptions.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "screens/SettingsLayer.h"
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
        title->btnList.press(StartLayer::kTagMusic);  // as a tap on the button, without its click
    } else {
        options::SwitchSound();
    }
    // An open settings overlay shows the switch too.
    if (layer) {
        for (const NodePtr& child : layer->getChildren())
            if (auto* overlay = dynamic_cast<SettingsLayer*>(child.get())) overlay->Refresh();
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
