// The player's options kept in the settings store beside the progress: the music and effects
// volumes and fullscreen, and the sound switch (danli's musicOn, saved as "ismusic").
//
// A key never written reads 0, but a volume never chosen must mean full volume, not silence.
// So "musicVolume" and "effectsVolume" hold the volume itself (10..100), except a chosen silence,
// which is saved as -1; 0 is left to mean "never chosen" and reads as 100. A hand-edited value
// is clamped to 0..100 and rounded to the nearest step of 10.
#pragma once

namespace options {

constexpr int kVolumeStep = 10;
constexpr int kFullVolume = 100;

int VolumeFromSaved(int saved);    // The volume a saved value stands for (0 = never chosen = 100)
int VolumeToSaved(int volume);     // The value that saves a volume (0 becomes -1)

int MusicVolume();                 // The saved music volume, 0..100 in steps of 10
int EffectsVolume();               // The saved effects volume, 0..100 in steps of 10
void SetMusicVolume(int volume);   // Round to a step, save and hand to the audio engine
void SetEffectsVolume(int volume); // Round to a step, save and hand to the audio engine

int SwitchSound();                 // Turn the sound switch over: musicOn and "ismusic"; returns the new musicOn

bool Fullscreen();                 // Whether the window shows fullscreen: the window's own state, the saved choice without one
void SetFullscreen(bool on);       // Save the choice ("fullscreen") and apply it to the window

void ApplySaved();                 // At start-up: the saved volumes to the audio engine, the saved fullscreen to the window

}  // namespace options
