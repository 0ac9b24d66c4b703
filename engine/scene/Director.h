// The director runs the scenes and the tick. One tick, always in this order:
// 1. deliver the input that arrived since the last tick, in the order it came (touches, keys,
// the pointer, the controller: one queue), then step the stick's pointer; 2. step the running
// actions; 3. call the scheduled per-frame updates; 4. swap in a scene asked for with
// replaceScene; 5. write changed settings; 6. update the save notice; then the virtual clock
// moves on by 1/60 s. Drawing is separate: the running scene, then the pictures of nodes that
// have left it (keepLeaving), then the save notice.
#pragma once

#include <cstdint>

#include "engine/scene/Scene.h"

namespace engine::director {

void runWithScene(const Ptr<Scene>& scene);     // Make the first scene the running one, now
void replaceScene(const Ptr<Scene>& scene);     // Swap at the end of the current (or next) tick
Scene* getRunningScene();                        // The running scene, or nullptr
void tick();                                     // One fixed 1/60 s step
void drawScene();                                // Draw the running scene (changes nothing)
void prepareDrawing();                           // Upload the running scene's pictures that were decoded elsewhere already (draws nothing)
int64_t frameCount();                            // Ticks run so far
// A node that has just left the scene (a dialog closing) stays a picture for `ticks` more ticks
// (drawn while frameCount() is at most its value now plus ticks): over the running scene, with
// the transform its parent had, while it is part of no tree, so no touch, key, update or driver
// answer reaches it. Released by the tick after that.
void keepLeaving(const Ptr<Node>& node, const Affine& parentToWorld, int ticks);
int leavingCount();                              // Such pictures kept now
void setDisplayStats(bool on);                   // Frame statistics on or off
bool isDisplayStats();
void stopAnimation();                            // No ticks and no drawing until startAnimation
void startAnimation();                           // Resume ticking and drawing
bool isAnimating();
void end();                                      // Release the scenes (at exit); the tick count starts again at 0

}  // namespace engine::director
