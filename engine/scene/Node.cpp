/*
 * Keeps a tree of nodes, places each one in its parent's space and draws the tree in sibling
 * order. Setters only store values and mark the local matrix or the child list stale; the matrix
 * is rebuilt when next read, and the list is sorted when next walked in order. Entering and
 * leaving the running scene spreads from a node down to its children, while actions and per-frame
 * updates are registered with the action manager and the scheduler. Drawing passes world matrices
 * down as arguments, but the fade travels in a file-wide variable that visit() must put back.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/Touch.h"

namespace engine {
namespace {

// Shared by all parents and raised at each successful add, so siblings with equal draw order can
// be told apart by age.
uint32_t gArrivalCounter = 0;
float gDrawFade = 1;  // under the nodes being visited now
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

Node::Node() = default;

// Whoever still holds an action or a child may outlive this node, so actions are marked stopped
// and the children's plain parent pointers are cleared rather than left dangling.
Node::~Node() {
    for (auto& a : actions_) a->markStopped();
    actions_.clear();
    actions::untrack(this);
    scheduler::remove(this);
    touch::removeListenersForTarget(this);
    for (auto& c : children_) c->parent_ = nullptr;
}

Ptr<Node> Node::create() { return createNode<Node>(); }

NodePtr Node::self() { return weak_from_this().lock(); }

// ----------------------------------------------------------------------------------------------
// Tree

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->z_ : 0); }

// The child keeps the tag it already has. A null child gets a placeholder tag here and is turned
// away by the three-argument form.
void Node::addChild(const NodePtr& child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(const NodePtr& child, int z, int tag) {
    // A child that still has a parent is ignored without a message; remove it from there first.
    if (!child || child.get() == this || child->parent_) return;
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    // A fresh number on every add: a node removed and added again goes behind its equals.
    child->arrival_ = ++gArrivalCounter;
    if (childrenDirty_) {
        children_.push_back(child);  // sorted all at once when next needed
    } else {
        // The list is in order: put the newcomer in its place (after every sibling of its z, as
        // it arrived last) instead of sorting the whole list again.
        auto at = std::upper_bound(children_.begin(), children_.end(), child->getDrawOrder(),
                                   [](int order, const NodePtr& c) { return order < c->getDrawOrder(); });
        // With sibling orders -1, 0, 0, 5, a newcomer of order 0 goes in at index 3, just before
        // the 5.
        children_.insert(at, child);
    }
    // Last, so that onEnter() already finds the parent, the order and the list in place.
    if (running_) child->onEnter();
}

void Node::detachChild(size_t index) {
    NodePtr child = children_[index];  // alive until this function returns
    // The exit hook runs while the parent link is still set, so it can still reach the tree it is
    // leaving.
    if (child->running_) child->onExit();
    child->cleanupTree();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
}

void Node::removeChild(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i);
            return;
        }
    }
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::cleanupTree() {
    stopAllActions();
    unscheduleUpdate();
    for (auto& c : children_) c->cleanupTree();
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Equal draw orders fall back on arrival, the same rule addChild() follows when it inserts
    // directly.
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& l, const NodePtr& r) {
        const int lo = l->getDrawOrder(), ro = r->getDrawOrder();
        return lo != ro ? lo < ro : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Looks through direct children only; if several share the tag, the first in drawing order
    // wins.
    for (auto& c : getChildren())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Properties and transforms

void Node::setPosition(float x, float y) {
    if (position_.x == x && position_.y == y) return;
    position_ = {x, y};
    localDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    localDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    localDirty_ = true;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    localDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    localDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    localDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    // Once a separate draw order is set, a new z no longer affects the sorting, so the list stays
    // valid.
    if (parent_ && !drawOrderSet_) parent_->childrenDirty_ = true;
}

void Node::setDrawOrder(int z) {
    if (drawOrderSet_ && drawOrder_ == z) return;
    drawOrder_ = z;
    drawOrderSet_ = true;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setContentSize(Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    localDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    localDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

Affine Node::getNodeToParentTransform() const {
    if (!localDirty_) return local_;
    // translate(position) * rotate(clockwise) * scale * translate(-anchor)
    float rad = rotation_ * kDegToRad;
    float cs = fmath::cos(rad), sn = fmath::sin(rad);
    Affine m{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, position_.x, position_.y};
    // Shifts the matrix so that the anchor point, not the corner, lands on the position. Content
    // 100x50 with anchor (0.5, 0.5) at position (200, 100), unrotated and unscaled, gives tx 150
    // and ty 75, and the point (50, 25) maps back to (200, 100).
    if (!ignoreAnchor_) {
        Vec2 ap = getAnchorPointInPoints();
        m.tx -= m.a * ap.x + m.c * ap.y;
        m.ty -= m.b * ap.x + m.d * ap.y;
    }
    local_ = m;
    localDirty_ = false;
    return local_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each ancestor's matrix goes on the left, so the point passes through the innermost transform
    // first. Draw scales are left out, which keeps hit tests independent of them.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getNodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// ----------------------------------------------------------------------------------------------
// Actions and update

void Node::runAction(const Ptr<Action>& action) {
    if (!action) return;
    action->startWithTarget(this);
    actions_.push_back(action);
    actions::track(this);
}

void Node::stopAction(const Ptr<Action>& action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    (*it)->markStopped();
    actions_.erase(it);
    // The manager keeps tracking the node until its last action is gone.
    if (actions_.empty()) actions::untrack(this);
}

void Node::stopAllActions() {
    if (actions_.empty()) return;
    for (auto& a : actions_) a->markStopped();
    actions_.clear();
    actions::untrack(this);
}

// An action can be done and still be in the list, so the list's size would count too many.
int Node::getNumberOfRunningActions() const {
    int n = 0;
    for (auto& a : actions_)
        if (!a->isDone()) ++n;
    return n;
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

void Node::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    scheduler::add(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    scheduler::remove(this);
}

void Node::onEnter() {
    // Set before the children are walked: a child added by a hook during the loop is entered by
    // addChild() at once, and the check below keeps it from entering twice.
    running_ = true;
    sortChildrenIfNeeded();
    for (size_t i = 0; i < children_.size(); ++i) {
        NodePtr c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so a child added during the exit is not entered.
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        NodePtr c = children_[i];
        if (c->running_) c->onExit();
    }
}

// ----------------------------------------------------------------------------------------------
// Drawing

void Node::visit(const Affine& parentToWorld) {
    if (!visible_) return;
    Affine world = parentToWorld * getNodeToParentTransform();
    if (drawScale_) {
        const float s = drawScale_();
        if (s <= 0) return;
        // The offset keeps the pivot still: with s = 0.5 and pivot (100, 40) it is (50, 20), and
        // 0.5 * 100 + 50 is 100 again.
        if (s != 1) world = world * Affine{s, 0, 0, s, drawPivot_.x * (1 - s), drawPivot_.y * (1 - s)};
    }
    const float outerFade = gDrawFade;
    if (drawFade_) {
        const float f = drawFade_();
        // Written as a negation so that NaN hides the node too. Returning here is fine because the
        // shared fade has not been changed yet.
        if (!(f > 0)) return;
        // Fades multiply down the tree: 0.5 inside 0.5 draws at 0.25. Values of 1 or more leave
        // the outer fade as it is.
        if (f < 1) gDrawFade = outerFade * f;
    }
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children of negative order lie behind the node's own content; the second loop carries on
    // from the same index for those in front.
    for (; i < children_.size() && children_[i]->getDrawOrder() < 0; ++i) children_[i]->visit(world);
    draw(world);
    for (; i < children_.size(); ++i) children_[i]->visit(world);
    // Without this, siblings drawn later would inherit this node's fade.
    gDrawFade = outerFade;
}

void Node::setDrawFade(std::function<float()> fade) { drawFade_ = std::move(fade); }

float drawFade() { return gDrawFade; }

void Node::setDrawScale(std::function<float()> scale, Vec2 pivot) {
    drawScale_ = std::move(scale);
    drawPivot_ = pivot;
}

// A node's place in the drawing order as a path from the root: at each level the position among
// the parent's children, counting the parent's own drawing as one more place (after its children
// of negative z, before the rest). Two keys compare like the order in which visit() draws.
std::vector<int> Node::drawOrderKey() const {
    std::vector<int> key;
    auto negatives = [](const Node& n) {
        // The partition search is valid only on a sorted list.
        n.sortChildrenIfNeeded();
        return static_cast<int>(std::partition_point(n.children_.begin(), n.children_.end(),
                                                     [](const NodePtr& c) { return c->getDrawOrder() < 0; }) -
                                n.children_.begin());
    };
    key.push_back(negatives(*this));  // this node's own drawing, reversed below with the path
    for (const Node* n = this; n->parent_; n = n->parent_) {
        const Node& p = *n->parent_;
        const int before = negatives(p);
        auto it = std::find_if(p.children_.begin(), p.children_.end(), [n](const NodePtr& c) { return c.get() == n; });
        const int index = static_cast<int>(it - p.children_.begin());
        // Leaves room for the parent's own drawing. For a root with children of order -1 and 0,
        // the root's key is [1], the first child's [0, 0] and the second's [2, 0], which sorts as
        // first child, root, second child.
        key.push_back(index < before ? index : index + 1);
    }
    // The path was gathered from the node upwards, but comparison has to start at the root.
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace engine
