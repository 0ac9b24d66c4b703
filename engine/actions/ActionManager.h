// Steps every running action by one tick. Actions live in their node's list; the manager keeps
// the nodes that have any, and steps a snapshot so that call-backs may stop, add or remove
// actions and nodes freely: what starts during a tick takes its first step on the next one.
#pragma once

#include <vector>

#include "engine/base/Ptr.h"

namespace engine {

class Node;

namespace actions {

void tick();                        // One 1/60 s step of every action of every running, unpaused node
void track(Node* node);             // The node has actions now
void untrack(Node* node);           // The node has none any more (or is being destroyed)
int trackedCount();                 // Nodes with actions (for tests and statistics)

}  // namespace actions

namespace scheduler {

void tick();                        // Call update() of every node that scheduled it
void add(Node* node);               // Node scheduled its update
void remove(Node* node);            // Node unscheduled it (or is being destroyed)

}  // namespace scheduler
}  // namespace engine
