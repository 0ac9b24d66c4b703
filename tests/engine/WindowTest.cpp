// The window (SDL's dummy video driver): it opens at the size it had when it was last closed,
// never below 568 x 320 nor beyond the desktop, and keeps its size for the next start.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "engine/platform/Platform.h"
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
        settings().open(dir_);
    }
    void TearDown() override {
        platform::close();
        settings().flush();
        std::string cleanup = std::string("rm -rf '") + dir_ + "'";
        EXPECT_EQ(std::system(cleanup.c_str()), 0);
        EngineTest::TearDown();
    }
    // Opens the window with a saved size (0 = none) and returns the size it opened at.
    static SDL_Point openWith(int savedW, int savedH) {
        platform::close();
        settings().setInt("engine.window.width", savedW);
        settings().setInt("engine.window.height", savedH);
        EXPECT_TRUE(platform::openWindow("window test"));
        SDL_Point size{};
        SDL_GetWindowSize(SDL_GetWindowFromID(windowId()), &size.x, &size.y);
        return size;
    }
    static Uint32 windowId() {
        for (Uint32 id = 1; id < 100; ++id)
            if (SDL_GetWindowFromID(id)) return id;
        return 0;
    }
    char dir_[40] = "/tmp/torqal-window-XXXXXX";
};

}  // namespace

TEST_F(WindowTest, ItOpensAtTheSavedSizeWithinTheMinimumAndTheDesktop) {
    SDL_Point first = openWith(0, 0);  // never saved: the design shape fitted to the desktop
    EXPECT_NEAR(static_cast<double>(first.x) / first.y, 1136.0 / 640.0, 0.01);
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &desktop), 0);
    struct Case {
        int savedW, savedH, w, h;
    } cases[] = {
        {700, 400, 700, 400},
        {100, 50, 568, 320},               // below the minimum
        {-5, 400, first.x, first.y},       // damaged: the default
        {100000, 100000, desktop.w, desktop.h},  // beyond the desktop
    };
    for (const Case& c : cases) {
        SDL_Point size = openWith(c.savedW, c.savedH);
        EXPECT_EQ(size.x, c.w) << c.savedW << "x" << c.savedH;
        EXPECT_EQ(size.y, c.h) << c.savedW << "x" << c.savedH;
    }
}

TEST_F(WindowTest, ItKeepsTheSizeItHasForTheNextStartAndCannotBeMadeSmallerThanTheMinimum) {
    openWith(0, 0);
    SDL_Window* window = SDL_GetWindowFromID(windowId());
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 800, 450);
    platform::saveWindowSize();
    EXPECT_EQ(settings().getInt("engine.window.width"), 800);
    EXPECT_EQ(settings().getInt("engine.window.height"), 450);
    SDL_SetWindowSize(window, 200, 100);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 568);
    EXPECT_EQ(h, 320);
    platform::saveWindowSize();
    EXPECT_EQ(settings().getInt("engine.window.width"), 568);
    EXPECT_EQ(openWith(settings().getInt("engine.window.width"), settings().getInt("engine.window.height")).x, 568);
}
