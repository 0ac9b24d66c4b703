#include "app/model/UiSound.h"

#include "app/model/danli.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"

namespace uisound {

void Play(const char* name) {
    if (danli::getInter()->musicOn != 1) return;
    engine::audio::playEffect(name);
}

void Click() { Play(kClick); }

void InstallButtonClick() { engine::ui::Button::setPressSound(Click); }

}  // namespace uisound
