#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

std::vector<Node*> gActionNodes;
std::vector<Node*> gUpdateNodes;

void addUnique(std::vector<Node*>& v, Node* n) {
    if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
}

void erase(std::vector<Node*>& v, Node* n) {
    auto it = std::find(v.begin(), v.end(), n);
    if (it != v.end()) v.erase(it);
}

}  // namespace

namespace actions {

void tick() {
    // Snapshot first: whatever is started, stopped or removed during the step is safe.
    struct Entry {
        NodePtr node;
        ActionPtr action;
    };
    static std::vector<Entry> batch;  // reused: no allocation per tick once warm
    batch.clear();
    for (Node* n : gActionNodes) {
        if (!n->isRunning() || n->isPaused()) continue;
        NodePtr keep = n->self();
        if (!keep) continue;
        for (auto& a : n->actionList()) batch.push_back({keep, a});
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        Entry& e = batch[i];
        if (e.action->isStopped() || e.action->isDone()) continue;
        if (e.node->isPaused() || !e.node->isRunning()) continue;  // paused by an earlier call-back
        e.action->tick();
        if (e.action->isDone() && !e.action->isStopped()) e.node->stopAction(e.action);
    }
    // Drop the references outside the loop, so destruction happens after the step.
    batch.clear();
}

void track(Node* node) { addUnique(gActionNodes, node); }
void untrack(Node* node) { erase(gActionNodes, node); }
int trackedCount() { return static_cast<int>(gActionNodes.size()); }

}  // namespace actions

namespace scheduler {

void tick() {
    static std::vector<NodePtr> batch;
    batch.clear();
    for (Node* n : gUpdateNodes)
        if (n->isRunning() && !n->isPaused())
            if (NodePtr keep = n->self()) batch.push_back(std::move(keep));
    for (size_t i = 0; i < batch.size(); ++i) {
        NodePtr n = batch[i];
        if (n->isUpdateScheduled() && n->isRunning() && !n->isPaused()) n->update(1.0f / 60.0f);
    }
    batch.clear();
}

void add(Node* node) { addUnique(gUpdateNodes, node); }
void remove(Node* node) { erase(gUpdateNodes, node); }

}  // namespace scheduler
}  // namespace engine
