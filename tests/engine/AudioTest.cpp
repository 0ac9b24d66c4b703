// Music and effects: the call record that headless runs check, and bad or missing sounds with
// and without a (dummy) sound device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

#include "TestFiles.h"

namespace {

namespace audio = engine::audio;
namespace fs = std::filesystem;

// Appends the low `bytes` bytes of v, lowest first, the byte order RIFF fields use. putLE(out,
// 22050, 4) takes 0x5622 and pushes 0x22, 0x56, 0, 0. Keep `bytes` at 4 or less: shifting a 32-bit
// value by 32 or more is undefined.
void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A short 16-bit mono PCM WAV: a square wave of `frames` samples.
std::vector<uint8_t> squareWav(int frames, int rate = 22050) {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus two bytes a sample. 2000 frames give 4036 here and a file
    // of 4044 bytes.
    putLE(w, 36 + frames * 2, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(w, 16, 4);
    putLE(w, 1, 2);         // PCM
    putLE(w, 1, 2);         // mono
    putLE(w, rate, 4);
    putLE(w, rate * 2, 4);  // bytes a second
    putLE(w, 2, 2);         // bytes a frame
    putLE(w, 16, 2);        // bits
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    putLE(w, frames * 2, 4);
    // The sign flips every 20 samples, so one wave takes 40 samples, about 551 Hz at the default
    // rate. The cast keeps the two's complement bits: -8000 becomes 0xE0C0 and is stored as C0 E0.
    for (int i = 0; i < frames; ++i) putLE(w, static_cast<uint16_t>((i / 20) % 2 ? 8000 : -8000), 2);
    return w;
}

// Fixture around audio and log state that outlives a single test: SetUp picks a driver and a
// private folder, and TearDown puts the shared settings back.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver the environment already names, so a test that changes
        // this variable must put it back itself.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::log::setCapture(true);
        // The process id and the test name keep apart the folders of tests that run at the same
        // time.
        dir_ = fs::temp_directory_path() /
               ("torqal-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        audio::close();
        // Volumes survive from test to test within one process. The clamping test expects both to
        // start at 100, so a volume left lower here would break it.
        audio::setMusicVolume(100);
        audio::setEffectsVolume(100);
        audio::setRecording(false);
        engine::log::setCapture(false);
        // With an error code remove_all reports a failure instead of throwing, so a leftover file
        // cannot fail the test during clean-up.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Absolute paths resolve as themselves, so the asset root stays untouched.
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return writeTestFile(dir_, name, bytes);
    }
    std::string missing(const std::string& name) { return (dir_ / name).string(); }

    // Counts lines, not occurrences: a line that names `what` twice still adds one.
    static int linesMentioning(const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        for (const auto& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }

    fs::path dir_;
};

TEST_F(AudioTest, HeadlessRecordsEveryCallInOrder) {
    audio::open(true);
    audio::setRecording(true);
    audio::playMusic("Menu.mp3", true);
    audio::playEffect("Click.wav");
    // Pitch, pan and gain are left out of the record: this call is expected as plain "effect
    // Boom.wav".
    audio::playEffect("Boom.wav", 1.5f, -1.0f, 0.25f);
    audio::stopMusic();
    audio::playMusic("Win.mp3", false);
    // stopMusic() with and without its argument leaves the same "stopmusic" entry.
    audio::stopMusic(true);
    audio::playEffect("Click.wav");
    const std::vector<std::string> expected = {
        "music Menu.mp3 loop", "effect Click.wav", "effect Boom.wav", "stopmusic",
        "music Win.mp3 once",  "stopmusic",        "effect Click.wav",
    };
    EXPECT_EQ(audio::takeRecorded(), expected);
    EXPECT_TRUE(audio::takeRecorded().empty()) << "taking empties the record";

    // Recorded but not taken before recording goes off, so the empty result below shows that
    // switching off also discards pending entries.
    audio::playEffect("Kept.wav");
    audio::setRecording(false);
    audio::playEffect("NotKept.wav");
    audio::setRecording(true);
    EXPECT_TRUE(audio::takeRecorded().empty()) << "switching off drops what was kept and keeps nothing new";
}

TEST_F(AudioTest, MissingSoundsLogOncePerNameAndDoNotStopTheRecord) {
    struct Mode {
        const char* what;
        bool headless;
    };
    for (const Mode& mode : {Mode{"headless", true}, Mode{"dummy device", false}}) {
        SCOPED_TRACE(mode.what);
        audio::open(mode.headless);
        audio::setRecording(true);
        // Drops whatever open() logged, leaving only lines from the calls below to be counted.
        engine::log::takeCaptured();
        // The mode is part of the file name, so the second pass asks for names the first never
        // used. Its expected single log line then does not depend on whether close() forgets names
        // already reported.
        const std::string effect = missing(std::string("gone-") + mode.what + ".wav");
        const std::string music = missing(std::string("gone-") + mode.what + ".mp3");
        for (int i = 0; i < 3; ++i) {
            audio::playEffect(effect, 1.2f, 0.5f, 1.0f);
            audio::playMusic(music, true);
        }
        audio::stopMusic(true);
        const auto lines = engine::log::takeCaptured();
        EXPECT_EQ(linesMentioning(lines, effect), 1);
        EXPECT_EQ(linesMentioning(lines, music), 1);
        // Three effects, three music calls and one stop make 7: a sound that cannot be found is
        // still recorded.
        EXPECT_EQ(audio::takeRecorded().size(), 7u);
        audio::close();
    }
}

TEST_F(AudioTest, EffectsPlayWithPitchPanAndGainOnADevice) {
    audio::open(false);
    audio::setRecording(true);
    const std::string good = writeFile("tone.wav", squareWav(2000));
    // Only the RIFF and WAVE marks are right; no format or data chunk follows, so the file exists
    // but cannot be decoded.
    const std::string broken = writeFile("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'});
    engine::log::takeCaptured();

    struct Case {
        float pitch, pan, gain;
    };
    // Besides ordinary values the table holds a zero and a negative pitch, very high and very low
    // ones, a pan of 5 and gains of -1 and 2. Each must play without a log line naming the file.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f},   {1.5f, -1.0f, 0.5f}, {0.5f, 1.0f, 0.0f},   {1.5f, 0.3f, 2.0f},
        {0.0f, 0.0f, 1.0f},   {-3.0f, 5.0f, -1.0f}, {100.0f, 0.0f, 1.0f}, {0.01f, 0.0f, 1.0f},
    };
    for (int round = 0; round < 4; ++round)  // more effects than channels: the oldest is reused
        for (const Case& c : cases) audio::playEffect(good, c.pitch, c.pan, c.gain);
    EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), good), 0) << "a good sound plays quietly";

    audio::playEffect(broken);
    // A second pitch for the same broken file must not bring a second log line: the limit is per
    // name, not per pitch.
    audio::playEffect(broken, 1.5f);
    EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), broken), 1);

    audio::playMusic(good, true);  // a WAV serves as music as well
    audio::playMusic(good, false);
    audio::stopMusic(true);
    audio::playMusic(good, false);  // loads again after being released
    EXPECT_EQ(linesMentioning(engine::log::takeCaptured(), good), 0);
    // 32 effects from the rounds, 2 broken ones and 4 music calls: 38 entries, failures included.
    EXPECT_EQ(audio::takeRecorded().size(), 4u * 8u + 2u + 4u);
}

// Where SDL tries ALSA and there is no sound card, alsa-lib writes its own errors to standard
// error (eight lines with Debian's configuration): they belong in the debug log, not on the
// player's terminal. An empty ALSA configuration makes any machine such a machine.
TEST_F(AudioTest, NoSoundCardWritesNothingToStandardError) {
    const std::string config = writeFile("empty-alsa.conf", {});
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::testing::internal::CaptureStderr();
    audio::open(false);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // SetUp does not replace a driver that is already set, so "alsa" left here would carry over
    // into the next test.
    unsetenv("ALSA_CONFIG_PATH");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    EXPECT_FALSE(audio::hasDevice());
    EXPECT_EQ(printed, "");
    const auto lines = engine::log::takeCaptured();
    EXPECT_EQ(linesMentioning(lines, "no sound device"), 1) << ::testing::PrintToString(lines);
}

TEST_F(AudioTest, NoSoundDeviceMeansSilenceWithOneLogLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio::open(false);
    // The second failed open must stay quiet: one "no sound device" line is expected for both.
    audio::open(false);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    audio::setRecording(true);
    audio::playEffect(writeFile("tone.wav", squareWav(500)), 2.0f);
    audio::playMusic("Menu.mp3", true);
    const auto lines = engine::log::takeCaptured();
    EXPECT_EQ(linesMentioning(lines, "no sound device"), 1);
    EXPECT_EQ(audio::takeRecorded(), (std::vector<std::string>{"effect " + (dir_ / "tone.wav").string(),
                                                               "music Menu.mp3 loop"}));
}

TEST_F(AudioTest, VolumeChangesAreClampedAndRecordedOnceEach) {
    audio::open(true);
    audio::setRecording(true);
    EXPECT_EQ(audio::musicVolume(), 100) << "full volume until a volume is chosen";
    EXPECT_EQ(audio::effectsVolume(), 100);
    struct Step {
        bool music;
        int asked;
        int kept;
        const char* recorded;  // nullptr: no change, nothing recorded
    };
    // The steps build on each other. Music at 70 asked for 250 becomes 100 and is recorded as 100,
    // not 250; effects at 0 asked for -40 stay at 0, so nothing is recorded. Reordering rows
    // changes what counts as a change.
    const Step steps[] = {
        {true, 100, 100, nullptr},          {true, 70, 70, "volume music 70"},
        {true, 70, 70, nullptr},            {false, 0, 0, "volume effects 0"},
        {false, -40, 0, nullptr},           {true, 250, 100, "volume music 100"},
        {true, -1, 0, "volume music 0"},    {false, 101, 100, "volume effects 100"},
        {false, 30, 30, "volume effects 30"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.music ? "music " : "effects ") + std::to_string(step.asked));
        if (step.music) audio::setMusicVolume(step.asked);
        else audio::setEffectsVolume(step.asked);
        EXPECT_EQ(step.music ? audio::musicVolume() : audio::effectsVolume(), step.kept);
        const auto recorded = audio::takeRecorded();
        if (step.recorded) EXPECT_EQ(recorded, std::vector<std::string>{step.recorded});
        else EXPECT_TRUE(recorded.empty());
    }
}

// A device that opens after the game asked for its music (a browser opens it after the first
// picture) plays that music, held if sound is held; music stopped before it opens stays silent.
TEST_F(AudioTest, ADeviceOpenedLaterPlaysTheMusicAskedForBefore) {
    // One second of sound, looped below, so it cannot run out before the mixer is asked about it.
    const std::string tune = writeFile("tune.wav", squareWav(22050));
    struct Case {
        const char* what;
        bool stopped, held;
        bool playing, paused;
    };
    const Case cases[] = {
        {"asked for", false, false, true, false},
        {"asked for while sound is held", false, true, true, true},
        {"asked for, then stopped", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio::playMusic(tune, true);
        if (c.stopped) audio::stopMusic();
        if (c.held) audio::pauseAll();
        EXPECT_FALSE(Mix_PlayingMusic()) << "no device yet";
        audio::open(false);
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.playing);
        if (c.playing) {
            // SDL_mixer counts paused music as playing, so a held tune needs this separate check.
            EXPECT_EQ(Mix_PausedMusic() != 0, c.paused);
        }
        audio::close();
    }
    audio::open(false);
    EXPECT_FALSE(Mix_PlayingMusic()) << "a device opened again after close() plays nothing of before";
}

TEST_F(AudioTest, VolumesReachTheMixerForMusicAndForEachEffect) {
    audio::setMusicVolume(50);  // chosen before the device opens
    audio::open(false);
    // Passing -1 asks for the volume without changing it. MIX_MAX_VOLUME is 128, so 50 gives 64;
    // 20 below gives 25, since 25.6 is cut to a whole number.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio::setMusicVolume(20);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME * 20 / 100);

    const std::string tone = writeFile("long.wav", squareWav(22050));
    struct Case {
        int effects;
        float gain;
        int expected;
    };
    // The effects volume and the gain multiply: 128 at 50 percent is 64, and a gain of 0.5 makes
    // it 32.
    const Case cases[] = {{100, 1.0f, MIX_MAX_VOLUME}, {50, 1.0f, MIX_MAX_VOLUME / 2}, {50, 0.5f, 32}, {0, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("effects " + std::to_string(c.effects) + ", gain " + std::to_string(c.gain));
        // Stops the previous case's one-second tone, so the search below can find only the new
        // effect.
        Mix_HaltChannel(-1);
        audio::setEffectsVolume(c.effects);
        audio::playEffect(tone, 1.0f, 0.0f, c.gain);
        int playing = -1;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) playing = ch;
        // Must end the test on failure: channel -1 means all channels to Mix_Volume, so the next
        // check would read something else.
        ASSERT_GE(playing, 0) << "the effect plays";
        EXPECT_EQ(Mix_Volume(playing, -1), c.expected);
    }
}

}  // namespace
