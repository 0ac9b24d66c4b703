/*
 * Routes touches to listeners attached to nodes, the frontmost first. A Began is offered down the
 * order, and a listener that returns true claims the touch id; later phases reach only the
 * listeners that claimed it. The claims live in the listeners, while gStarts remembers which
 * touches are still down so that cancelAll() can end them. A phase whose id had no Began therefore
 * reaches no handler.
 */
#include "engine/input/Touch.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

struct TouchDispatcherAccess {
    static Node*& owner(TouchListener& l) { return l.owner_; }
    static std::vector<int>& claimed(TouchListener& l) { return l.claimed_; }
    static uint64_t& order(TouchListener& l) { return l.order_; }
};

namespace {

using A = TouchDispatcherAccess;

std::vector<Ptr<TouchListener>> gListeners;
uint64_t gOrderCounter = 0;
std::vector<std::pair<int, Vec2>> gStarts;  // touch id -> where it began

bool claims(TouchListener& l, int id) {
    auto& c = A::claimed(l);
    return std::find(c.begin(), c.end(), id) != c.end();
}

void unclaim(TouchListener& l, int id) {
    auto& c = A::claimed(l);
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
}

// Listeners of nodes in the running scene, the one drawn last first. Only the listeners' own
// nodes and their ancestors are looked at, never the whole tree.
std::vector<Ptr<TouchListener>> orderedListeners() {
    struct Entry {
        std::vector<int> key;
        Ptr<TouchListener> listener;
    };
    std::vector<Entry> v;
    for (auto& l : gListeners)
        if (A::owner(*l) && A::owner(*l)->isRunning()) v.push_back({A::owner(*l)->drawOrderKey(), l});
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
        // Larger keys come first, element by element: {3,1} is asked before {3}, and {3} before
        // {2,9}.
        if (a.key != b.key) return a.key > b.key;
        return A::order(*a.listener) > A::order(*b.listener);  // on one node, the one added last first
    });
    std::vector<Ptr<TouchListener>> out;
    out.reserve(v.size());
    for (auto& e : v) out.push_back(std::move(e.listener));
    return out;
}

}  // namespace

Ptr<TouchListener> TouchListener::create() { return std::make_shared<TouchListener>(); }

namespace touch {

void addListener(const Ptr<TouchListener>& listener, Node* node) {
    if (!listener || !node) return;
    // The owner is a plain pointer that later dispatches follow, so removeListenersForTarget()
    // must run before the node is destroyed.
    A::owner(*listener) = node;
    A::order(*listener) = ++gOrderCounter;
    gListeners.push_back(listener);
}

void removeListenersForTarget(Node* node) {
    if (!node) return;
    for (auto& l : gListeners) {
        if (A::owner(*l) == node) {
            // A null owner tells a dispatch under way to skip this listener. Dropping the claims
            // keeps old touch ids from reaching it if it is attached again.
            A::owner(*l) = nullptr;
            A::claimed(*l).clear();
        }
    }
    gListeners.erase(std::remove_if(gListeners.begin(), gListeners.end(),
                                    [](const Ptr<TouchListener>& l) { return A::owner(*l) == nullptr; }),
                     gListeners.end());
}

int listenerCount(Node* node) {
    int n = 0;
    for (auto& l : gListeners)
        if (A::owner(*l) == node) ++n;
    return n;
}

void deliver(TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // A second Began for an id replaces the first, so an id has at most one entry.
        gStarts.erase(std::remove_if(gStarts.begin(), gStarts.end(), [id](auto& s) { return s.first == id; }),
                      gStarts.end());
        gStarts.emplace_back(id, location);
    }
    Touch t{id, location};
    // The loop walks a sorted copy, so handlers may attach or remove listeners; one attached now
    // is not asked during this phase.
    for (const Ptr<TouchListener>& l : orderedListeners()) {
        Node* owner = A::owner(*l);
        if (!owner) continue;  // removed by an earlier listener's handler
        // Holds the node through its own handler, which may take it out of the scene and drop the
        // last other reference.
        NodePtr keep = owner->self();
        if (phase == TouchPhase::Began) {
            if (!owner->isRunning() || !l->onTouchBegan) continue;
            if (!l->onTouchBegan(t)) continue;
            // The handler may have removed its own listener; a claim stored then would outlast the
            // clearing done by the removal.
            if (A::owner(*l)) A::claimed(*l).push_back(id);
            // Swallowing takes effect only once the touch is claimed. A swallowing listener that
            // returned false lets it go on to the nodes below, unlike a swallowing key listener.
            if (l->isSwallowTouches()) break;
            continue;
        }
        if (!claims(*l, id)) continue;
        // The claim goes before the handler runs, so a cancelAll() from inside it cannot end the
        // same touch twice for this listener. It goes even when the node has stopped running and
        // the handler is not called.
        if (phase != TouchPhase::Moved) unclaim(*l, id);
        const auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                              : phase == TouchPhase::Ended ? l->onTouchEnded
                                                           : l->onTouchCancelled;
        if (handler && owner->isRunning()) handler(t);
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        gStarts.erase(std::remove_if(gStarts.begin(), gStarts.end(), [id](auto& s) { return s.first == id; }),
                      gStarts.end());
}

void cancelAll() {
    auto held = gStarts;  // delivering a cancel erases its entry
    // The cancel carries the place where the touch began, since moves do not update gStarts.
    for (auto& [id, at] : held) deliver(TouchPhase::Cancelled, id, at);
}

}  // namespace touch
}  // namespace engine
