// Music and sound effects. Headless runs record the calls instead of playing them, so a
// script can check what the game asked for; a window with no sound device records too.
#pragma once

#include <string>
#include <vector>

namespace engine::audio {

void open(bool headless);                              // Open the device (or record only)
void close();                                          // Stop everything and release the device
bool hasDevice();                                      // A sound device is open (never headless)
void playMusic(const std::string& name, bool loop);    // Background music by asset name
void stopMusic(bool releaseData = false);              // Stop the background music
void playEffect(const std::string& name, float pitch = 1.0f, float pan = 0.0f,
                float gain = 1.0f);                    // One-shot effect; pan -1 left .. 1 right
void pauseAll();                                       // Hold the music and every effect (focus lost)
void resumeAll();                                      // Let them go on where they were held
bool isHeld();                                         // Between pauseAll() and resumeAll()
void setRecording(bool on);                            // Keep calls for takeRecorded()
std::vector<std::string> takeRecorded();               // "music NAME loop|once", "stopmusic", "effect NAME",
                                                       // "pauseaudio", "resumeaudio", "volume music|effects N"

// Volumes, 0 (silent) to 100 (as recorded); values outside are clamped. A change is recorded as
// "volume music N" / "volume effects N"; setting the volume a channel already has does nothing.
void setMusicVolume(int volume);                       // Loudness of the background music
void setEffectsVolume(int volume);                     // Loudness of every effect (times its gain)
int musicVolume();                                     // 100 until set
int effectsVolume();                                   // 100 until set

}  // namespace engine::audio
