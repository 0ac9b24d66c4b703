#include "app/model/PlayerOptions.h"

#include <algorithm>

#include "app/model/Progress.h"
#include "app/model/danli.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Application.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace options {
namespace {

constexpr int kChosenSilence = -1;

int RoundToStep(int volume) {
    volume = std::clamp(volume, 0, kFullVolume);
    return (volume + kVolumeStep / 2) / kVolumeStep * kVolumeStep;
}

}  // namespace

int VolumeFromSaved(int saved) {
    if (saved == 0) return kFullVolume;
    if (saved < 0) return 0;
    return RoundToStep(saved);
}

int VolumeToSaved(int volume) {
    volume = RoundToStep(volume);
    return volume == 0 ? kChosenSilence : volume;
}

int MusicVolume() { return VolumeFromSaved(musicVolume.get()); }

int EffectsVolume() { return VolumeFromSaved(effectsVolume.get()); }

void SetMusicVolume(int volume) {
    musicVolume.set(VolumeToSaved(volume));
    audio::setMusicVolume(MusicVolume());
}

void SetEffectsVolume(int volume) {
    effectsVolume.set(VolumeToSaved(volume));
    audio::setEffectsVolume(EffectsVolume());
}

int SwitchSound() {
    danli* d = danli::getInter();
    d->musicOn = d->musicOn != 0 ? 0 : 1;
    progress::soundOn.set(d->musicOn);
    return d->musicOn;
}

// In a window F11 may have changed it since the choice was saved; the window tells the truth.
bool Fullscreen() {
    if (!view::isHeadless() && view::exists()) return platform::isFullscreen();
    return fullscreen.get() != 0;
}

void SetFullscreen(bool on) {
    fullscreen.set(on ? 1 : 0);
    platform::setFullscreen(on);
}

void ApplySaved() {
    audio::setMusicVolume(MusicVolume());
    audio::setEffectsVolume(EffectsVolume());
    if (fullscreen.get() != 0) platform::setFullscreen(true);
}

}  // namespace options
