// The window (SDL's dummy video driver): it opens at the size start-up tells it, never below
// 568 x 320 nor beyond the desktop, and reports its size; start-up keeps that size with the
// progress, so that the next start opens the window at it.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_NE(mkdtemp(dir_), nullptr);
    }
    void TearDown() override {
        platform::close();
        settings().close();
        std::string cleanup = std::string("rm -rf '") + dir_ + "'";
        EXPECT_EQ(std::system(cleanup.c_str()), 0);
        EngineTest::TearDown();
    }
    // Opens the window told a size (0 = none) and returns the size it opened at.
    static SDL_Point openWith(int toldW, int toldH) {
        platform::close();
        platform::setNextWindowSize(toldW, toldH);
        EXPECT_TRUE(platform::openWindow("window test", ""));
        return sizeOf(window());
    }
    static SDL_Window* window() {
        for (Uint32 id = 1; id < 100; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    static SDL_Point sizeOf(SDL_Window* w) {
        SDL_Point size{};
        if (w) SDL_GetWindowSize(w, &size.x, &size.y);
        return size;
    }
    char dir_[40] = "/tmp/torqal-window-XXXXXX";
};

// A game that opens the window at its start, as the real one does.
struct WindowedApp : Application {
    bool applicationDidFinishLaunching() override { return view::create("window test"); }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST_F(WindowTest, ItOpensAtTheToldSizeWithinTheMinimumAndTheDesktop) {
    SDL_Point first = openWith(0, 0);  // never saved: the design shape fitted to the desktop
    EXPECT_NEAR(static_cast<double>(first.x) / first.y, 1136.0 / 640.0, 0.01);
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
    struct Case {
        int toldW, toldH, w, h;
    } cases[] = {
        {700, 400, 700, 400},
        {100, 50, 568, 320},               // below the minimum
        {-5, 400, first.x, first.y},       // damaged: the default
        {100000, 100000, desktop.w, desktop.h},  // beyond the desktop
    };
    for (const Case& c : cases) {
        SDL_Point size = openWith(c.toldW, c.toldH);
        EXPECT_EQ(size.x, c.w) << c.toldW << "x" << c.toldH;
        EXPECT_EQ(size.y, c.h) << c.toldW << "x" << c.toldH;
    }
}

TEST_F(WindowTest, ItReportsTheSizeItHasAndCannotBeMadeSmallerThanTheMinimum) {
    openWith(0, 0);
    SDL_Window* w = window();
    ASSERT_NE(w, nullptr);
    int reportedW = 0, reportedH = 0;
    SDL_SetWindowSize(w, 800, 450);
    ASSERT_TRUE(platform::windowedSize(reportedW, reportedH));
    EXPECT_EQ(reportedW, 800);
    EXPECT_EQ(reportedH, 450);
    SDL_SetWindowSize(w, 200, 100);
    SDL_Point size = sizeOf(w);
    EXPECT_EQ(size.x, 568);
    EXPECT_EQ(size.y, 320);
    ASSERT_TRUE(platform::windowedSize(reportedW, reportedH));
    EXPECT_EQ(reportedW, 568);
    EXPECT_EQ(reportedH, 320);
    EXPECT_EQ(openWith(reportedW, reportedH).x, 568);
    platform::close();
    EXPECT_FALSE(platform::windowedSize(reportedW, reportedH)) << "without a window there is no size to keep";
}

TEST_F(WindowTest, StartUpOpensTheWindowAtTheSavedSizeAndShutdownSavesTheSizeItHasThen) {
    settings().open(dir_);
    settings().setInt("engine.window.width", 700);
    settings().setInt("engine.window.height", 400);
    ASSERT_TRUE(settings().flush());

    WindowedApp app;
    runtime::Options options;
    options.dataDir = dir_;
    options.assetsDir = TORQAL_TEST_FIXTURES;
    ASSERT_TRUE(runtime::start(app, options));
    SDL_Window* w = window();
    ASSERT_NE(w, nullptr);
    SDL_Point opened = sizeOf(w);
    EXPECT_EQ(opened.x, 700);
    EXPECT_EQ(opened.y, 400);

    SDL_SetWindowSize(w, 800, 450);
    log::takeCaptured();
    EXPECT_TRUE(runtime::shutdown());
    const std::vector<std::string> lines = log::takeCaptured();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "platform: the next window opens at 800x450 points"), lines.end());
    settings().close();
    settings().open(dir_);  // what the next start reads
    EXPECT_EQ(settings().getInt("engine.window.width"), 800);
    EXPECT_EQ(settings().getInt("engine.window.height"), 450);
}
