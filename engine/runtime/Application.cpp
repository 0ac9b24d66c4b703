/*
 * Keeps two process-wide flags for whether a view exists and is headless, while the platform layer
 * owns the window or surface itself.
 */
#include "engine/runtime/Application.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/Platform.h"

namespace engine::view {
namespace {

bool gExists = false;
bool gHeadless = false;

}  // namespace

bool exists() { return gExists; }

// Once a view exists, even one set by markHeadless(), this returns true without opening a window
// or applying the title; after a failed open the flag stays false, so another call tries again.
bool create(const std::string& title) {
    if (gExists) return true;
    gExists = platform::openWindow(title, files::fullPath("icon.png"));
    return gExists;
}

void markHeadless() {
    gExists = true;
    gHeadless = true;
}

bool isHeadless() { return gHeadless; }

// Only resets the flags; platform::close() releases the window, renderer and surface.
void close() {
    gExists = false;
    gHeadless = false;
}

// The policy is ignored and nothing is resized.
void setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // The renderer's logical screen is fixed at the game's design size.
    if (width != static_cast<float>(gfx::designWidth()) || height != static_cast<float>(gfx::designHeight()))
        log::writef("design resolution %gx%g differs from the screen's %dx%d", width, height, gfx::designWidth(),
                    gfx::designHeight());
}

}  // namespace engine::view
