// The notice over the screen while the progress cannot be saved, and once it is saved again.
#include "engine/scene/SaveNotice.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include "EngineFixture.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"

namespace {

using namespace engine;

class SaveNoticeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(platform::openHeadless());
        char pattern[] = "/tmp/torqal-notice-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        settings().open(dir);
        runScene();
    }
    void TearDown() override {
        setFileSizeLimit(false);
        settings().close();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        EngineTest::TearDown();
    }
    // Files may not grow past a few bytes while it is on: every save fails, as on a full disk.
    void setFileSizeLimit(bool on) {
        static rlimit saved{};
        static bool limited = false;
        if (on && !limited) {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = saved;
            tiny.rlim_cur = 8;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
            limited = true;
        } else if (!on && limited) {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
            limited = false;
        }
    }
    // The top-left corner of the picture, where the notice's bar is.
    Color4B cornerPixel() {
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
        return gfx::pixelAt(4, gfx::designHeight() - 4);
    }
    std::string dir;
};

TEST_F(SaveNoticeTest, ShowsWhileSavingFailsThenSaysSavedAgainForThreeSeconds) {
    ticks(1);
    EXPECT_EQ(saveNotice::text(), "");
    const Color4B clear = cornerPixel();

    setFileSizeLimit(true);  // the first save of the run, a snapshot, cannot be written
    settings().setInt("coins", 2);
    ticks(1);
    EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos) << saveNotice::text();
    const Color4B shown = cornerPixel();
    EXPECT_NE(shown.b, clear.b) << "the notice's bar is drawn over the scene";
    EXPECT_TRUE(director::getRunningScene()->getChildren().empty()) << "and it is not part of the scene";
    ticks(600);  // ten seconds: it stays while the saves keep failing
    EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos);

    setFileSizeLimit(false);
    ticks(1);
    EXPECT_EQ(saveNotice::text(), "Progress saved again");
    ticks(179);  // three seconds with the tick that saved
    EXPECT_EQ(saveNotice::text(), "Progress saved again");
    ticks(1);
    EXPECT_EQ(saveNotice::text(), "");
    const Color4B after = cornerPixel();
    EXPECT_EQ(after.b, clear.b);
}

// A data folder that cannot be made at start-up says so through the same notice, from the first
// tick, for the whole run.
TEST_F(SaveNoticeTest, ShowsFromTheStartWhenTheDataFolderCannotBeMade) {
    const std::string blocker = dir + "/a-file";
    { std::ofstream(blocker) << "not a folder"; }
    settings().close();
    EXPECT_EQ(settings().open(blocker + "/torqal"), SettingsStore::Opened::NoFolder);
    ticks(1);
    EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos) << saveNotice::text();
    settings().setInt("coins", 2);
    ticks(600);
    EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos);
    EXPECT_FALSE(settings().flush()) << "the run's progress could not be saved: the exit says so";
}

}  // namespace
