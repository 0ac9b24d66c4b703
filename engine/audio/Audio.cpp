// Music and effects through SDL2_mixer, and the call record that headless runs check.
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine::audio {
namespace {

constexpr int kChannels = 24;

// A pitched copy owns its samples; Mix_QuickLoad_RAW only points at them.
struct Pitched {
    std::vector<Uint8> samples;
    Mix_Chunk* chunk = nullptr;
};

struct State {
    bool device = false;        // a mixer device is open
    bool startedSdlAudio = false;
    bool recording = false;
    bool held = false;          // pauseAll() without resumeAll() yet
    std::string musicName;      // the music asked for and not stopped since ("" none), and
    bool musicLoop = false;     // whether it loops: a device that opens later starts it
    std::vector<std::string> recorded;

    std::unordered_map<std::string, Mix_Music*> music;   // name -> music, nullptr = unusable
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // name -> effect, nullptr = unusable
    std::map<std::pair<std::string, int>, std::unique_ptr<Pitched>> pitched;  // (name, pitch x 1000)
    std::unordered_set<std::string> logged;

    int musicVolume = 100;      // 0..100
    int effectsVolume = 100;    // 0..100

    int frequency = 44100;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int channels = 2;
};

State& st() {
    static State s;
    return s;
}

void logOnce(const std::string& key, const std::string& line) {
    if (st().logged.insert(key).second) log::write(line);
}

void record(std::string line) {
    State& s = st();
    if (s.recording) s.recorded.push_back(std::move(line));
}

// The file for an asset name, or "" with one log line for the name.
std::string resolve(const std::string& name, const char* kind) {
    std::string path = files::fullPath(name);
    if (path.empty()) logOnce(std::string("missing:") + name, std::string("audio: no ") + kind + " file " + name);
    return path;
}

// The format a music file's extension names, as SDL_mixer's own file loader guesses it.
Mix_MusicType musicType(const std::string& path) {
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mp3") return MUS_MP3;
    if (ext == "ogg") return MUS_OGG;
    if (ext == "wav") return MUS_WAV;
    if (ext == "flac") return MUS_FLAC;
    return MUS_NONE;  // let SDL_mixer look at the data
}

Mix_Chunk* chunkFor(const std::string& name) {
    State& s = st();
    if (auto it = s.chunks.find(name); it != s.chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string path = resolve(name, "sound");
    if (!path.empty()) {
        SDL_RWops* rw = assetfile::open(path);
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) logOnce("broken:" + name, "audio: cannot decode sound " + path + ": " + Mix_GetError());
    }
    s.chunks.emplace(name, chunk);
    return chunk;
}

// Play `pitch` times faster (and higher) by linear resampling of the device-format samples.
Mix_Chunk* pitchedFor(const std::string& name, Mix_Chunk* base, float pitch) {
    State& s = st();
    const int key = static_cast<int>(std::lround(pitch * 1000.0f));
    auto it = s.pitched.find({name, key});
    if (it != s.pitched.end()) return it->second ? it->second->chunk : base;

    const int bytesPerSample = SDL_AUDIO_BITSIZE(s.format) / 8;
    const bool s16 = s.format == AUDIO_S16SYS;
    const bool f32 = s.format == AUDIO_F32SYS;
    if (!s16 && !f32) {
        logOnce("pitch-format", "audio: cannot change pitch in this device format; playing unchanged");
        s.pitched.emplace(std::make_pair(name, key), nullptr);
        return base;
    }
    const int frameBytes = bytesPerSample * s.channels;
    const size_t inFrames = base->alen / static_cast<Uint32>(frameBytes);
    const double step = static_cast<double>(key) / 1000.0;
    const size_t outFrames = inFrames > 1 ? static_cast<size_t>((inFrames - 1) / step) + 1 : inFrames;

    auto p = std::make_unique<Pitched>();
    p->samples.resize(std::max<size_t>(1, outFrames) * static_cast<size_t>(frameBytes));
    for (size_t o = 0; o < outFrames; ++o) {
        const double at = o * step;
        const size_t i0 = std::min(static_cast<size_t>(at), inFrames - 1);
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        const float t = static_cast<float>(at - static_cast<double>(i0));
        for (int c = 0; c < s.channels; ++c) {
            const size_t a = (i0 * s.channels + c) * bytesPerSample, b = (i1 * s.channels + c) * bytesPerSample;
            const size_t d = (o * s.channels + c) * bytesPerSample;
            if (s16) {
                Sint16 x, y;
                std::memcpy(&x, base->abuf + a, 2);
                std::memcpy(&y, base->abuf + b, 2);
                const auto v = static_cast<Sint16>(std::lround(x + (y - x) * t));
                std::memcpy(p->samples.data() + d, &v, 2);
            } else {
                float x, y;
                std::memcpy(&x, base->abuf + a, 4);
                std::memcpy(&y, base->abuf + b, 4);
                const float v = x + (y - x) * t;
                std::memcpy(p->samples.data() + d, &v, 4);
            }
        }
    }
    p->chunk = Mix_QuickLoad_RAW(p->samples.data(), static_cast<Uint32>(outFrames * frameBytes));
    Mix_Chunk* out = p->chunk ? p->chunk : base;
    s.pitched.emplace(std::make_pair(name, key), p->chunk ? std::move(p) : nullptr);
    return out;
}

#if defined(__linux__) && !defined(__ANDROID__)
// alsa-lib writes its own errors to standard error while SDL looks for a device through it: on a
// machine without a sound card, eight lines at every start (and, once asked to pass them on, more
// each second from SDL's device watcher). They are left out: why no device opened is in SDL's
// error, which the "no sound device" log line gives.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // The library SDL uses, if there is one; it stays loaded, as SDL keeps it too.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(dropAlsaMessage);
}
#else
void quietAlsa() {}
#endif

// A 0..100 volume as SDL_mixer's 0..MIX_MAX_VOLUME.
int mixerVolume(int volume) { return volume * MIX_MAX_VOLUME / 100; }

void freeMusic() {
    for (auto& [name, m] : st().music)
        if (m) Mix_FreeMusic(m);
    st().music.clear();
}

void freeChunks() {
    State& s = st();
    for (auto& [key, p] : s.pitched)
        if (p && p->chunk) Mix_FreeChunk(p->chunk);  // leaves the samples to the vector
    s.pitched.clear();
    for (auto& [name, c] : s.chunks)
        if (c) Mix_FreeChunk(c);
    s.chunks.clear();
}

// The music, on the device (which keeps it loaded by name).
void startMusic(const std::string& name, bool loop) {
    State& s = st();
    Mix_Music* m = nullptr;
    if (auto it = s.music.find(name); it != s.music.end()) {
        m = it->second;
    } else {
        std::string path = resolve(name, "music");
        if (!path.empty() && s.device) {
            SDL_RWops* rw = assetfile::open(path);  // the music keeps the stream, and closes it
            m = rw ? Mix_LoadMUSType_RW(rw, musicType(path), 1) : nullptr;
            if (!m) logOnce("broken:" + name, "audio: cannot decode music " + path + ": " + Mix_GetError());
        }
        if (s.device) s.music.emplace(name, m);  // without a device, look again once there is one
    }
    if (!m || !s.device) return;
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) logOnce("play:" + name, "audio: cannot play " + name + ": " + Mix_GetError());
    else if (s.held) Mix_PauseMusic();  // starts where it will go on once sound is let go
}

}  // namespace

void open(bool headless) {
    State& s = st();
    if (s.device || headless) return;
    quietAlsa();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logOnce("no-device", std::string("audio: no sound device, playing silently: ") + SDL_GetError());
            return;
        }
        s.startedSdlAudio = true;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logOnce("no-mp3", std::string("audio: no MP3 decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logOnce("no-device", std::string("audio: no sound device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        // SDL's audio stays initialised until close(): quitting it now waits for its device
        // watcher thread (up to a tenth of a second), which would delay the first frame.
        return;
    }
    Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(mixerVolume(s.musicVolume));  // a volume chosen before the device opened
    s.device = true;
    if (!s.musicName.empty()) startMusic(s.musicName, s.musicLoop);  // asked for before the device opened
}

void close() {
    State& s = st();
    s.logged.clear();  // opened again, the sound says again what it lacks
    s.held = false;
    s.musicName.clear();
    if (s.device) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    freeChunks();
    freeMusic();
    if (s.device) {
        Mix_CloseAudio();
        Mix_Quit();
        s.device = false;
    }
    if (s.startedSdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.startedSdlAudio = false;
    }
}

bool hasDevice() { return st().device; }

void playMusic(const std::string& name, bool loop) {
    record("music " + name + (loop ? " loop" : " once"));
    State& s = st();
    s.musicName = name;
    s.musicLoop = loop;
    startMusic(name, loop);
}

void stopMusic(bool releaseData) {
    record("stopmusic");
    st().musicName.clear();
    if (st().device) Mix_HaltMusic();
    if (releaseData) freeMusic();
}

void playEffect(const std::string& name, float pitch, float pan, float gain) {
    record("effect " + name);
    State& s = st();
    if (!s.device) {
        resolve(name, "sound");  // still say once when a sound is missing
        return;
    }
    if (s.held) return;  // a one-shot effect would be over long before sound is let go
    Mix_Chunk* chunk = chunkFor(name);
    if (!chunk) return;
    if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    if (std::fabs(pitch - 1.0f) > 0.0005f) chunk = pitchedFor(name, chunk, pitch);

    // Pick the channel first so that pan and volume are in place before the first sample.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    // Stopping a channel drops its effects, so stop the oldest sound before panning anew.
    Mix_HaltChannel(channel);
    if (!std::isfinite(pan)) pan = 0;
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * (pan > 0 ? 1.0f - pan : 1.0f)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * (pan < 0 ? 1.0f + pan : 1.0f)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect again
    if (!std::isfinite(gain)) gain = 1.0f;
    const float loudness = std::clamp(gain, 0.0f, 1.0f) * static_cast<float>(s.effectsVolume) / 100.0f;
    Mix_Volume(channel, static_cast<int>(std::lround(loudness * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        logOnce("play:" + name, "audio: cannot play " + name + ": " + Mix_GetError());
}

void pauseAll() {
    State& s = st();
    if (s.held) return;
    s.held = true;
    record("pauseaudio");
    if (!s.device) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void resumeAll() {
    State& s = st();
    if (!s.held) return;
    s.held = false;
    record("resumeaudio");
    if (!s.device) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

bool isHeld() { return st().held; }
// ----------------------------------------------------------------------------------------------
// Volumes

void setMusicVolume(int volume) {
    State& s = st();
    volume = std::clamp(volume, 0, 100);
    if (volume == s.musicVolume) return;
    s.musicVolume = volume;
    record("volume music " + std::to_string(volume));
    if (s.device) Mix_VolumeMusic(mixerVolume(volume));  // kept by SDL_mixer for later music too
}

// Applied to each effect as it starts; effects are short, so one already playing ends as it began.
void setEffectsVolume(int volume) {
    State& s = st();
    volume = std::clamp(volume, 0, 100);
    if (volume == s.effectsVolume) return;
    s.effectsVolume = volume;
    record("volume effects " + std::to_string(volume));
}

int musicVolume() { return st().musicVolume; }

int effectsVolume() { return st().effectsVolume; }

// ----------------------------------------------------------------------------------------------
// The call record

void setRecording(bool on) {
    State& s = st();
    s.recording = on;
    if (!on) s.recorded.clear();
}

std::vector<std::string> takeRecorded() {
    std::vector<std::string> out;
    out.swap(st().recorded);
    return out;
}

}  // namespace engine::audio
