/*
 * Keeps key listeners attached to nodes and a list of global handlers, and offers a key to them
 * until one takes it. deliver() asks the global handlers in the order they were added, then the
 * listeners that orderedListeners() sorts front to back. Listeners are held strongly but their
 * nodes weakly, so attaching one does not keep its node alive. Handlers may change both lists
 * during a dispatch, so the dispatch walks copies. The name functions turn loosely written names
 * into the canonical spelling.
 */
#include "engine/input/Keys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

// The friend through which this code reaches the private fields of a KeyListener. It returns
// references, so the same call reads and writes.
struct KeyDispatcherAccess {
    static WeakPtr<Node>& owner(KeyListener& l) { return l.owner_; }
    static Node*& ownerRaw(KeyListener& l) { return l.ownerRaw_; }
    static uint64_t& order(KeyListener& l) { return l.order_; }
};

namespace {

using A = KeyDispatcherAccess;

std::vector<Ptr<KeyListener>> gListeners;
std::vector<std::pair<int, std::function<bool(const KeyEvent&)>>> gGlobal;
uint64_t gOrderCounter = 0;
int gGlobalCounter = 0;

// A listener whose node is gone is dropped; a node that is not in the running scene is skipped.
// Like the touch listeners, only the listeners' own nodes and their ancestors are looked at.
std::vector<std::pair<Ptr<KeyListener>, NodePtr>> orderedListeners() {
    // Entries of destroyed nodes are cleared out here, at the next dispatch that gets past the
    // global handlers; until then listenerCount() leaves them out.
    gListeners.erase(std::remove_if(gListeners.begin(), gListeners.end(),
                                    [](const Ptr<KeyListener>& l) { return A::owner(*l).expired(); }),
                     gListeners.end());
    struct Entry {
        std::vector<int> key;
        Ptr<KeyListener> listener;
        NodePtr node;
    };
    // The draw order key is taken once for each listener, so the sort does not ask the nodes again
    // at each comparison.
    std::vector<Entry> v;
    for (auto& l : gListeners)
        if (NodePtr node = A::owner(*l).lock(); node && node->isRunning()) v.push_back({node->drawOrderKey(), l, node});
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
        // Vectors compare element by element, and a longer one beats its own prefix: {2,1} is
        // asked before {2}, and {2} before {1,9}.
        if (a.key != b.key) return a.key > b.key;
        return A::order(*a.listener) > A::order(*b.listener);  // on one node, the one added last first
    });
    // Each listener travels with a strong pointer to its node, so the node outlives the dispatch
    // even if a handler drops it.
    std::vector<std::pair<Ptr<KeyListener>, NodePtr>> out;
    out.reserve(v.size());
    for (auto& e : v) out.emplace_back(std::move(e.listener), std::move(e.node));
    return out;
}

// The controller buttons as SDL names them.
constexpr const char* kPadButtons[] = {"a",          "b",           "x",            "y",
                                       "back",       "guide",       "start",        "leftstick",
                                       "rightstick", "leftshoulder", "rightshoulder", "dpup",
                                       "dpdown",     "dpleft",      "dpright",      "misc1",
                                       "paddle1",    "paddle2",     "paddle3",      "paddle4",
                                       "touchpad"};

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Ptr<KeyListener> KeyListener::create() { return std::make_shared<KeyListener>(); }

namespace keys {

void addListener(const Ptr<KeyListener>& listener, Node* node) {
    if (!listener || !node) return;
    NodePtr owner = node->self();
    if (!owner) return;  // a node nobody holds cannot be asked
    A::owner(*listener) = owner;
    A::ownerRaw(*listener) = node;
    // The counter only rises, so a higher order means attached later, which settles ties on one
    // node.
    A::order(*listener) = ++gOrderCounter;
    gListeners.push_back(listener);
}

void removeListenersForTarget(Node* node) {
    if (!node) return;
    gListeners.erase(std::remove_if(gListeners.begin(), gListeners.end(),
                                    [node](const Ptr<KeyListener>& l) {
                                        // Compares raw addresses, which still works once the weak
                                        // pointer has expired. Resetting the owner makes a
                                        // dispatch already under way skip this listener in its
                                        // copy.
                                        if (A::ownerRaw(*l) != node) return false;
                                        A::owner(*l).reset();
                                        A::ownerRaw(*l) = nullptr;
                                        return true;
                                    }),
                     gListeners.end());
}

int listenerCount(Node* node) {
    // An address can be used again by a new node, so the weak pointer is checked too; the
    // listeners of a dead node do not count for its successor.
    int n = 0;
    for (auto& l : gListeners)
        if (A::ownerRaw(*l) == node && !A::owner(*l).expired()) ++n;
    return n;
}

int addGlobalHandler(std::function<bool(const KeyEvent&)> handler) {
    // Ids start at 1 and are not handed out again after a removal.
    gGlobal.emplace_back(++gGlobalCounter, std::move(handler));
    return gGlobalCounter;
}

void removeGlobalHandler(int id) {
    gGlobal.erase(std::remove_if(gGlobal.begin(), gGlobal.end(), [id](const auto& g) { return g.first == id; }),
                  gGlobal.end());
}

bool deliver(const KeyEvent& key) {
    // Because of the copy, a handler removed during this key is still asked, and one added has to
    // wait for the next key.
    auto global = gGlobal;  // a handler may add or remove handlers
    for (auto& [id, handler] : global)
        if (handler && handler(key)) return true;
    for (auto& [listener, node] : orderedListeners()) {
        if (A::owner(*listener).expired() || !node->isRunning()) continue;  // removed by an earlier handler
        // An empty onKey counts as not handled, so a listener without one can still swallow.
        bool handled = listener->onKey && listener->onKey(key);
        if (handled) return true;
        // Ends the dispatch but reports false: the key was hidden from the nodes below, not
        // handled.
        if (listener->isSwallowKeys()) return false;
    }
    return false;
}

std::string keyboardNameFor(const std::string& name) {
    static const char* const kNamed[] = {"Escape", "Return", "Space", "Tab", "Backspace", "Delete", "Insert",
                                         "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
                                         "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
                                         "Right Alt", "AC Back"};
    // A single character is a letter, raised to upper case, or a digit or punctuation mark, kept
    // as it is. A space or control character gives "", so the space bar must be written "Space".
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
        if (std::isdigit(c) || std::ispunct(c)) return name;
        return "";
    }
    std::string l = lower(name);
    for (const char* n : kNamed)
        if (lower(n) == l) return n;
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // Accepts F1 to F24 in either case: "f11" gives "F11", while "f0", "f01" and "f25" give "".
    // The length check leaves atoi two digits at most.
    if (l.size() >= 2 && l.size() <= 3 && l[0] == 'f' && std::all_of(l.begin() + 1, l.end(), digit)) {
        const int n = std::atoi(l.c_str() + 1);
        if (n >= 1 && n <= 24 && l[1] != '0') return "F" + std::to_string(n);
    }
    if (l == "wheelup") return "WheelUp";
    if (l == "wheeldown") return "WheelDown";
    return "";
}

std::string padButtonNameFor(const std::string& name) {
    // The table is in lower case already, so lowering the input alone makes the match ignore case:
    // "DpUp" gives "dpup".
    std::string l = lower(name);
    for (const char* b : kPadButtons)
        if (l == b) return b;
    return "";
}

}  // namespace keys
}  // namespace engine
