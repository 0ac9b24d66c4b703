// Key listeners attached to nodes, asked like touch listeners: the node drawn last first. A
// listener that handles a key ends its dispatch; a swallowing listener (a dialog) ends it
// whether it handled the key or not, so the layers below never see keys while it is open.
// Global handlers (fullscreen, frame statistics, the sound switch) are asked before any node.
//
// A key is named as SDL names it ("Escape", "P", "Space", "1", "F11", "Return"); controller
// buttons carry SDL's controller names ("a", "b", "start", "leftshoulder", "dpup", ...) with
// source Controller, and a notch of the mouse wheel is "WheelUp" or "WheelDown" (source Wheel).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ptr.h"

namespace engine {

class Node;

enum class KeySource { Keyboard, Controller, Wheel };

struct KeyEvent {
    KeySource source = KeySource::Keyboard;
    std::string name;   // "Escape", "P", "a" (controller), "WheelUp" (wheel)
    bool down = true;   // pressed (true) or released (false); auto-repeat never arrives
    bool alt = false;   // an Alt key was held (keyboard only)
    bool is(const char* key) const { return source == KeySource::Keyboard && name == key; }
    bool isPad(const char* button) const { return source == KeySource::Controller && name == button; }
};

class KeyListener {
public:
    static Ptr<KeyListener> create();                // A listener that handles nothing yet
    std::function<bool(const KeyEvent&)> onKey;      // Return true when the key was handled
    void setSwallowKeys(bool swallow) { swallow_ = swallow; }  // Hide every key from the nodes below
    bool isSwallowKeys() const { return swallow_; }

private:
    friend struct KeyDispatcherAccess;
    bool swallow_ = false;
    WeakPtr<Node> owner_;
    Node* ownerRaw_ = nullptr;
    uint64_t order_ = 0;
};

namespace keys {

void addListener(const Ptr<KeyListener>& listener, Node* node);  // At the node's drawing-order priority
void removeListenersForTarget(Node* node);                      // Stop every key listener of a node
int listenerCount(Node* node);                                  // Key listeners attached to a node
int addGlobalHandler(std::function<bool(const KeyEvent&)> handler);  // Asked before any node; returns an id
void removeGlobalHandler(int id);                               // Forget a global handler
bool deliver(const KeyEvent& key);                              // Dispatch now; true when something handled it

std::string keyboardNameFor(const std::string& name);           // Canonical keyboard name ("escape" -> "Escape"), "" if none
std::string padButtonNameFor(const std::string& name);          // Canonical controller button name, "" if none

}  // namespace keys
}  // namespace engine
