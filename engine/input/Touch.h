// Touch listeners attached to nodes, asked in reverse drawing order (the node drawn last is
// asked first). A listener that claims a touch-began gets that touch's moves and its end; a
// swallowing listener that claims it hides it from every listener below.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/platform/Platform.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;  // design coordinates
    Vec2 getLocation() const { return location; }
};

class TouchListener {
public:
    static Ptr<TouchListener> create();                   // A one-by-one listener
    std::function<bool(const Touch&)> onTouchBegan;       // Return true to claim the touch
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }  // Hide claimed touches from the rest
    bool isSwallowTouches() const { return swallow_; }

private:
    friend struct TouchDispatcherAccess;
    bool swallow_ = false;
    Node* owner_ = nullptr;
    std::vector<int> claimed_;
    uint64_t order_ = 0;
};

namespace touch {

void addListener(const Ptr<TouchListener>& listener, Node* node);  // At the node's scene-graph priority
void removeListenersForTarget(Node* node);                        // Stop every listener of a node
int listenerCount(Node* node);                                    // Listeners attached to a node
void deliver(TouchPhase phase, int id, Vec2 location);            // Dispatch one touch phase now
void cancelAll();                                                 // Cancel every touch that began and has not ended

}  // namespace touch
}  // namespace engine
