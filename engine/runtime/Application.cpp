#include "engine/runtime/Application.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"

namespace engine::view {
namespace {

bool gExists = false;
bool gHeadless = false;
std::string gTitle;
GLContextAttrs gAttrs;
float gDesignW = 1136, gDesignH = 640;

}  // namespace

bool exists() { return gExists; }

bool create(const std::string& title) {
    gTitle = title;
    if (gExists) return true;
    gExists = platform::openWindow(title, files::fullPath("icon.png"));
    return gExists;
}

void markHeadless() {
    gExists = true;
    gHeadless = true;
}

bool isHeadless() { return gHeadless; }
const std::string& title() { return gTitle; }
void setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }
const GLContextAttrs& glContextAttrs() { return gAttrs; }

void setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // The renderer's logical screen is fixed at the game's design size.
    if (width != static_cast<float>(gfx::designWidth()) || height != static_cast<float>(gfx::designHeight()))
        log::writef("design resolution %gx%g differs from the screen's %dx%d", width, height, gfx::designWidth(),
                    gfx::designHeight());
    gDesignW = width;
    gDesignH = height;
}

float designWidth() { return gDesignW; }
float designHeight() { return gDesignH; }

}  // namespace engine::view
