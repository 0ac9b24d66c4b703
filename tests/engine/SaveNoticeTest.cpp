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
    // A pixel of the picture the screen shows now.
    Color4B pixel(Vec2 at) {
        gfx::beginFrame();
        director::drawScene();
        gfx::endFrame();
        return gfx::pixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    std::string dir;
};

TEST_F(SaveNoticeTest, ShowsWhileSavingFailsThenSaysSavedAgainForThreeSeconds) {
    ticks(1);
    EXPECT_EQ(saveNotice::text(), "");
    EXPECT_EQ(saveNotice::area().size.width, 0);
    // The toast's middle, a little left of the centre line (between two letters of any line),
    // and the top-left corner, where the top row of a screen's buttons stands.
    const Vec2 inside{560, 470}, corner{4, static_cast<float>(gfx::designHeight()) - 4};
    const Color4B clear = pixel(inside), clearCorner = pixel(corner);

    setFileSizeLimit(true);  // the first save of the run, a snapshot, cannot be written
    settings().setInt("coins", 2);
    ticks(1);
    EXPECT_NE(saveNotice::text().find("cannot be saved"), std::string::npos) << saveNotice::text();
    const Rect area = saveNotice::area();
    EXPECT_TRUE(area.containsPoint(inside));
    EXPECT_LT(area.size.width, gfx::designWidth() / 2) << "a toast, not a bar across the screen";
    EXPECT_LT(area.maxY(), 560) << "below the top row of read-outs and buttons";
    EXPECT_NE(pixel(inside).b, clear.b) << "the notice is drawn over the scene";
    EXPECT_EQ(pixel(corner).b, clearCorner.b) << "and leaves the top of the screen alone";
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
    EXPECT_EQ(pixel(inside).b, clear.b);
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
