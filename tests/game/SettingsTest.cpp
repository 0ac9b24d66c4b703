// The settings overlay driven as keyboard and controller handlers drive it (focus, adjust,
// activate, close), and where the interface sounds play: each place with sound on and with the
// sound switched off.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/model/GameStat.h"
#include "app/model/PlayerOptions.h"
#include "app/model/UiSound.h"
#include "app/model/danli.h"
#include "battle/GameLayer.h"
#include "battle/Gold.h"
#include "dialogs/GameOver.h"
#include "dialogs/QianDaoLayer.h"
#include "dialogs/ShengJijiangli.h"
#include "dialogs/ShiBai.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "hud/GameUI.h"
#include "screens/ChooseLevelScene.h"
#include "screens/InfoLayer.h"
#include "screens/SettingsLayer.h"
#include "screens/SettingsLayout.h"
#include "screens/StartLayer.h"

using namespace engine;

namespace {

// At 60 ticks a second the 0.2 s of the whole pulse come to 12 ticks. Waiting this long lets a
// pressed control shrink back before the next thing is done to it.
constexpr int kPulseTicks = 12;  // two halves of 0.1 s

// The interface sounds among the recorded audio calls.
std::vector<std::string> uiSounds() {
    // Taking the record also empties it, so a caller gets the sounds made since the last take and
    // no older ones. A line such as "effect ui/click.mp3" passes because it starts with the
    // prefix, and cutting the 7 characters of "effect " leaves "ui/click.mp3".
    std::vector<std::string> out;
    for (const std::string& line : audio::takeRecorded())
        if (line.rfind("effect ui/", 0) == 0) out.push_back(line.substr(7));
    return out;
}

// Looks at direct children only and returns the first of the type, or nullptr. The cases use both
// answers: a pointer to reach the open overlay, and nullptr to show that it has left its parent.
// The pointer owns nothing.
template <class T>
T* childOf(Node* parent) {
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

}  // namespace

// Holds the volumes, the press sound and the statistics switch at known values for each case. They
// live in the store or in process-wide state, not in a scene, so dropping the scene would not put
// them back.
class SettingsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SettingsStore& store = settings();
        // Zero stands for a key not yet written, so both volumes start out as 100 and fullscreen
        // as off; the step table below counts down from there.
        for (const char* key : {"musicVolume", "effectsVolume", "fullscreen"}) store.setInt(key, 0);
        store.setInt("ismusic", 1);
        director::setDisplayStats(false);
        uisound::InstallButtonClick();
        audio::setRecording(true);
        // Throws away what was recorded earlier, so the first take in a case starts from nothing.
        audio::takeRecorded();
    }
    void TearDown() override {
        // The press sound is shared by the buttons of the whole process, so it has to be taken out
        // here or later tests would click too.
        ui::Button::setPressSound(nullptr);
        audio::setRecording(false);
        // Set on the audio engine directly: zeroing the saved keys alone would leave it at the
        // last volume a case chose.
        audio::setMusicVolume(100);
        audio::setEffectsVolume(100);
        director::setDisplayStats(false);
        GameTest::TearDown();
    }
    // Makes a scene the running one (over a running scene that takes the next tick).
    static Node* show(const Ptr<Scene>& scene) {
        director::runWithScene(scene);
        // With no scene running the new one is current at once and no tick is spent. Otherwise the
        // old scene stays current until the next tick, and its layer would be the one returned.
        if (director::getRunningScene() != scene.get()) ticks(1);
        return director::getRunningScene()->getLayer();
    }
    // Gives nullptr when the running layer is of another type. The pointer belongs to the running
    // scene and ends with it.
    StartLayer* runTitle() { return dynamic_cast<StartLayer*>(show(StartLayer::CreateScene())); }
};

// Needs no fixture, as both functions are pure conversions. Since 0 already means "not written",
// silence needs a saved value of its own, and that is -1.
TEST(PlayerOptions, VolumesAreSavedSoThatAKeyNeverWrittenMeansFullVolume) {
    struct Case {
        int saved, volume;
    };
    // Saved values are cut to 0..100 and rounded to the nearest ten, halves upwards: 34 gives 30,
    // 35 gives 40, 4 gives 0 and 5 gives 10. Negative numbers are silence. The two extreme
    // integers would overflow in a conversion that did its rounding sum before the cut.
    const Case fromSaved[] = {
        {0, 100},  {-1, 0},    {10, 10},  {100, 100}, {35, 40},          {34, 30},  {4, 0},
        {5, 10},   {101, 100}, {-7, 0},   {5000, 100}, {INT_MAX, 100}, {INT_MIN, 0},
    };
    for (const Case& c : fromSaved) EXPECT_EQ(options::VolumeFromSaved(c.saved), c.volume) << "saved " << c.saved;
    struct Choice {
        int volume, saved;
    };
    // The way back rounds too (44 is saved as 40), but zero and below become -1, because a saved 0
    // would be read as full volume.
    const Choice toSaved[] = {{0, -1},    {10, 10},   {100, 100},     {44, 40},
                              {-30, -1},  {250, 100}, {INT_MAX, 100}, {INT_MIN, -1}};
    for (const Choice& c : toSaved) EXPECT_EQ(options::VolumeToSaved(c.volume), c.saved) << "volume " << c.volume;
    // The eleven volumes the buttons can reach must survive saving and loading; 0 makes the trip
    // as -1.
    for (int v = 0; v <= 100; v += 10) EXPECT_EQ(options::VolumeFromSaved(options::VolumeToSaved(v)), v) << v;
}

TEST_F(SettingsTest, KeysMoveTheFocusAndPressTheSameControlsAsTouches) {
    StartLayer* title = runTitle();
    ASSERT_TRUE(title);
    title->ShowSettings();
    auto* overlay = childOf<SettingsLayer>(title);
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->focusFrame->isVisible()) << "no focus mark until a key moves it";

    const int music = SettingsLayer::RowIndex("Music"), effects = SettingsLayer::RowIndex("Effects");
    const int sound = SettingsLayer::RowIndex("Sound"), fullscreen = SettingsLayer::RowIndex("Fullscreen");
    const int exit = SettingsLayer::ExitIndex();
    ASSERT_EQ(exit, fullscreen + 1) << "the rows as this test walks them";
    struct Step {
        const char* what;
        std::function<void()> act;
        int focus;
        int music, effects, musicOn, fullscreenSaved;
        std::vector<std::string> sounds;
    };
    const std::vector<Step> steps = {
        {"down on music", [&] { overlay->adjust(-1); }, music, 90, 100, 1, 0, {"ui/click.mp3"}},
        {"activate on a volume row", [&] { overlay->activate(); }, music, 90, 100, 1, 0, {}},
        {"next: effects", [&] { overlay->focusNext(); }, effects, 90, 100, 1, 0, {}},
        {"up at full", [&] { overlay->adjust(+1); }, effects, 90, 100, 1, 0, {"ui/click.mp3"}},
        {"down", [&] { overlay->adjust(-1); }, effects, 90, 90, 1, 0, {"ui/click.mp3"}},
        {"next: sound", [&] { overlay->focusNext(); }, sound, 90, 90, 1, 0, {}},
        {"on while on", [&] { overlay->adjust(+1); }, sound, 90, 90, 1, 0, {}},
        {"off: silent", [&] { overlay->adjust(-1); }, sound, 90, 90, 0, 0, {}},
        {"on: clicks", [&] { overlay->activate(); }, sound, 90, 90, 1, 0, {"ui/click.mp3"}},
        {"next: fullscreen", [&] { overlay->focusNext(); }, fullscreen, 90, 90, 1, 0, {}},
        {"turn it on", [&] { overlay->activate(); }, fullscreen, 90, 90, 1, 1, {"ui/click.mp3"}},
        {"on while on", [&] { overlay->adjust(+1); }, fullscreen, 90, 90, 1, 1, {}},
        {"next: exit", [&] { overlay->focusNext(); }, exit, 90, 90, 1, 1, {}},
        {"adjust on the exit", [&] { overlay->adjust(+1); }, exit, 90, 90, 1, 1, {}},
        {"next wraps to music", [&] { overlay->focusNext(); }, music, 90, 90, 1, 1, {}},
        {"previous wraps to exit", [&] { overlay->focusPrevious(); }, exit, 90, 90, 1, 1, {}},
        {"previous: fullscreen", [&] { overlay->focusPrevious(); }, fullscreen, 90, 90, 1, 1, {}},
        {"off", [&] { overlay->adjust(-1); }, fullscreen, 90, 90, 1, 0, {"ui/click.mp3"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ticks(kPulseTicks);
        EXPECT_EQ(overlay->focused(), step.focus);
        EXPECT_EQ(options::MusicVolume(), step.music);
        EXPECT_EQ(options::EffectsVolume(), step.effects);
        EXPECT_EQ(audio::musicVolume(), step.music);
        EXPECT_EQ(audio::effectsVolume(), step.effects);
        EXPECT_EQ(danli::getInter()->musicOn, step.musicOn);
        EXPECT_EQ(settings().getInt("ismusic"), step.musicOn);
        EXPECT_EQ(title->musicBtn->normalPicture(), step.musicOn ? "SYK.png" : "SYG.png");
        EXPECT_EQ(settings().getInt("fullscreen"), step.fullscreenSaved);
        EXPECT_FALSE(director::isDisplayStats()) << "frame statistics are no setting of the player's";
        EXPECT_EQ(uiSounds(), step.sounds);
        const bool onExit = step.focus == exit;
        EXPECT_EQ(overlay->focusRing->isVisible(), onExit);
        EXPECT_EQ(overlay->focusFrame->isVisible(), !onExit);
    }

    NodePtr keep = overlay->self();  // still readable after it has left the title
    overlay->close();
    EXPECT_EQ(overlay->getParent(), nullptr) << "closes as soon as the exit picture is pressed";
    EXPECT_EQ(childOf<SettingsLayer>(title), nullptr);
    EXPECT_EQ(uiSounds(), std::vector<std::string>{"ui/click.mp3"});
}

// Each row of the table is one caption and one control on the same line, top to bottom at one
// pitch, the caption clear of a volume's figure and the figure clear of the minus button; the
// panel's picture is as tall as its rows ask (tools/artgen/settings.py draws it from the same
// layout numbers: a row added without drawing the panel again fails here).
TEST_F(SettingsTest, EveryRowIsACaptionBesideItsControlOnAPanelSizedByTheRows) {
    StartLayer* title = runTitle();
    ASSERT_TRUE(title);
    title->ShowSettings();
    auto* overlay = childOf<SettingsLayer>(title);
    ASSERT_TRUE(overlay);
    const auto& rows = SettingsLayer::rows();
    ASSERT_EQ(overlay->controls.size(), rows.size());
    constexpr float kClearGap = 12;  // between a caption and what follows it, a pixel to spare for the browser's widths
    float widestFigureEnd = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        const SettingsLayer::Control& c = overlay->controls[i];
        ASSERT_TRUE(c.caption);
        EXPECT_EQ(c.caption->getString(), rows[i].caption);
        EXPECT_GT(c.caption->getContentSize().width, 0) << "drawn in the body font";
        const bool volume = rows[i].kind == SettingsLayer::Row::Kind::Volume;
        Node* control = volume ? overlay->btnList.find(c.tag) : c.check.get();
        ASSERT_TRUE(control);
        EXPECT_FLOAT_EQ(control->getPositionY(), c.caption->getPositionY());
        EXPECT_FLOAT_EQ(c.caption->getPositionY(),
                        settings_layout::kPanelTop - settings_layout::kHeaderHeight - settings_layout::kRowPitch * i);
        // Clear of what follows it: a volume's figure at its widest ("100", both volumes are
        // full on a fresh install), which keeps clear of the minus button; a switch's box.
        const float captionEnd = c.caption->getPositionX() + c.caption->getContentSize().width;
        if (!volume) {
            EXPECT_LE(captionEnd + kClearGap, c.check->getBoundingBox().minX()) << "the caption crowds its box";
            continue;
        }
        ASSERT_TRUE(c.value);
        ASSERT_EQ(c.value->getString(), "100");
        const Rect figure = c.value->getBoundingBox();
        EXPECT_LE(captionEnd + kClearGap, figure.minX()) << "the figure crowds the caption";
        EXPECT_LE(figure.maxX() + kClearGap / 2, control->getBoundingBox().minX()) << "the figure runs into minus";
        widestFigureEnd = figure.maxX();
    }
    // The figures are right-aligned: "0" ends where "100" ends.
    options::SetMusicVolume(0);
    overlay->Refresh();
    const SettingsLayer::Control& music = overlay->controls[static_cast<size_t>(SettingsLayer::RowIndex("Music"))];
    EXPECT_EQ(music.value->getString(), "0");
    EXPECT_FLOAT_EQ(music.value->getBoundingBox().maxX(), widestFigureEnd);
    Sprite* panel = nullptr;
    for (const auto& child : overlay->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->pictureName() == "SettingsBg.png") panel = sprite;
    ASSERT_TRUE(panel);
    const int count = static_cast<int>(rows.size());
    EXPECT_FLOAT_EQ(panel->getContentSize().height, settings_layout::panelHeight(count));
    EXPECT_FLOAT_EQ(panel->getContentSize().width, settings_layout::kPanelWidth);
    EXPECT_FLOAT_EQ(panel->getPositionY() + panel->getContentSize().height / 2, settings_layout::kPanelTop);
}

// The overlay's presses do not wait for the pulse and are not swallowed by it: three quick taps
// on minus take the volume down three steps, and a key during a pulse acts at once.
TEST_F(SettingsTest, EveryPressCountsAsSoonAsItComesWhileThePulseOnlyShowsIt) {
    StartLayer* title = runTitle();
    ASSERT_TRUE(title);
    title->ShowSettings();
    auto* overlay = childOf<SettingsLayer>(title);
    ASSERT_TRUE(overlay);
    const Vec2 musicMinus{500, 410}, effectsPlus{800, 340}, soundBox{800, 270};
    Node* minus = overlay->ButtonAt(musicMinus);
    ASSERT_TRUE(minus);

    for (int volume : {90, 80, 70}) {
        tap(musicMinus);
        EXPECT_EQ(options::MusicVolume(), volume) << "at once, not after the pulse";
        ticks(2);  // well inside the 12-tick pulse
    }
    EXPECT_GT(minus->getScale(), 1.0f) << "the pulse shows the last press";
    ticks(kPulseTicks);
    EXPECT_FLOAT_EQ(minus->getScale(), 1.0f);
    EXPECT_EQ(uiSounds(), (std::vector<std::string>{"ui/click.mp3", "ui/click.mp3", "ui/click.mp3"}));

    // Keys in the middle of a pulse: Left lowers the focused volume, Return switches the focused
    // box, Escape closes - each at once.
    settings().setInt("effectsVolume", 50);
    tap(effectsPlus);
    EXPECT_EQ(options::EffectsVolume(), 60);
    ticks(2);
    overlay->adjust(-1);  // Left, the focus on the music row
    EXPECT_EQ(options::MusicVolume(), 60);
    overlay->focusNext();
    overlay->focusNext();  // the sound box
    ASSERT_EQ(overlay->focused(), SettingsLayer::RowIndex("Sound"));
    tap(soundBox);
    ticks(2);
    EXPECT_EQ(danli::getInter()->musicOn, 0);
    overlay->activate();  // Return: on again, during the box's own pulse
    EXPECT_EQ(danli::getInter()->musicOn, 1);
    ticks(2);
    NodePtr keep = overlay->self();
    overlay->close();  // Escape
    EXPECT_EQ(childOf<SettingsLayer>(title), nullptr);
}

// Each place runs twice from a fresh title, first with sound on and then off. The second round
// expects silence everywhere, so a sound played without asking the switch shows up there.
TEST_F(SettingsTest, InterfaceSoundsPlayWhereTheyBelongAndOnlyWithSoundOn) {
    ASSERT_TRUE(platform::openHeadless());
    prepareBattle(0);
    struct Case {
        const char* where;
        std::function<void()> run;
        std::vector<std::string> sounds;  // with sound on; with it off, none
    };
    // A maxLevel of 0 leaves the first stop open and the second locked, which is how the table
    // gets one tap that clicks and one that does not.
    auto onTheMap = [](int maxLevel, Vec2 stop) {
        settings().setInt("MaxLevel", maxLevel);
        show(ChooseLevelScene::CreateScene());
        tap(stop);
    };
    // The lambda returns nothing because a failed ASSERT leaves by a plain return. That ends the
    // lambda alone; the case goes on to its sound check.
    auto inBattle = [](const std::function<void(GameLayer*)>& act) {
        auto* battle = dynamic_cast<GameLayer*>(show(GameLayer::CreateScene()));
        ASSERT_TRUE(battle);
        // Drops what starting the battle recorded, leaving the sounds of the act itself.
        audio::takeRecorded();
        act(battle);
    };
    // The expected lists are in playing order. Dialogs with a result sound play it on being
    // created, without a scene. The coin needs its rest on the field and then 16 more ticks to
    // reach the box. The sign-in clicks at the touch and plays its reward sound after the press
    // has run its 12 ticks.
    const std::vector<Case> cases = {
        {"the title's start picture", [&] { runTitle(); tap({568, 96}); }, {"ui/click.mp3"}},
        {"the title's help button", [&] { runTitle(); tap({113.6f, 576}); }, {"ui/click.mp3"}},
        {"an open level stop", [&] { onTheMap(0, {113.6f, 480}); }, {"ui/click.mp3"}},
        {"a locked level stop", [&] { onTheMap(0, {170.4f, 256}); }, {}},
        {"the level map's back button", [&] { onTheMap(0, {1056.48f, 576}); }, {"ui/click.mp3"}},
        {"a dialog's button", [&] {
             auto about = AboutLayer::create();
             about->TouchBegan({795.2f, 486.4f});
         }, {"ui/click.mp3"}},
        {"beside a dialog's button", [&] {
             auto about = AboutLayer::create();
             about->TouchBegan({300, 300});
         }, {}},
        {"the display's bet button", [&] { inBattle([](GameLayer* b) { b->TouchBegan({414.64f, 38.4f}); }); },
         {"ui/click.mp3"}},
        {"a shot on the field", [&] { inBattle([](GameLayer* b) { b->TouchBegan({568, 400}); }); }, {}},
        {"a coin at the gold box", [&] {
             inBattle([](GameLayer* b) {
                 b->CreateGold({600, 300}, 5);
                 ticks(Gold::kRestFrames + 16);
             });
         }, {"ui/coin.mp3"}},
        {"the level-won dialog", [&] { GameOver::create(); }, {"ui/win.mp3"}},
        {"the level-lost dialog", [&] { ShiBai::create(); }, {"ui/lose.mp3"}},
        {"the level-up banner", [&] { ShengJijiangli::create(); }, {"ui/levelup.mp3"}},
        {"the sign-in button, then its reward", [&] {
             settings().setInt("qianyear", 0);
             auto signIn = QianDaoLayer::create();
             director::getRunningScene()->addChild(signIn);
             signIn->TouchBegan(signIn->qianDaoBtn->getPosition());
             ticks(kPulseTicks);
             markSignedInToday();
         }, {"ui/click.mp3", "ui/reward.mp3"}},
    };
    for (int musicOn : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.where) + (musicOn ? ", sound on" : ", sound off"));
            runTitle();
            // The switch in memory and the saved one are set together, so a scene that reads
            // either of them gets the same answer.
            danli::getInter()->musicOn = musicOn;
            settings().setInt("ismusic", musicOn);
            // Must come after the title has started and right before the run, or the title's own
            // sounds would count towards the case.
            audio::takeRecorded();
            c.run();
            EXPECT_EQ(uiSounds(), musicOn ? c.sounds : std::vector<std::string>{});
            ticks(1);  // a scene change that a case asked for happens now, not in the next case
        }
    }
}
