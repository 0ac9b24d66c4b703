// The node tree: every visible thing is a node with a full affine transform, colour and opacity.
// A parent holds its children. Removing a node from the tree stops its actions and its update;
// a node may remove itself from inside its own call-backs (the engine keeps it alive until the
// call returns). Drawing never changes state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"

namespace engine {

class Action;
class Node;
using NodePtr = Ptr<Node>;

inline constexpr int kInvalidTag = -1;

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Ptr<Node> create();                        // A plain node
    virtual bool init() { return true; }              // Second-phase initialisation of create()
    virtual const char* typeName() const { return "Node"; }  // Class name as the code names it

    // --- Tree ---------------------------------------------------------------------------
    void addChild(const NodePtr& child);              // At z-order 0
    void addChild(const NodePtr& child, int z);       // At a z-order
    void addChild(const NodePtr& child, int z, int tag);  // At a z-order with a tag
    void removeFromParent();                          // Detach; stops actions and update
    void removeChild(Node* child);                    // Detach one child (stops its actions)
    Node* getParent() const { return parent_; }       // The parent, or nullptr
    const std::vector<NodePtr>& getChildren() const;  // Children in drawing order
    Node* getChildByTag(int tag) const;               // First child with the tag, or nullptr
    NodePtr self();                                   // A strong reference to this node (null if unowned)

    // --- Properties ---------------------------------------------------------------------
    void setPosition(float x, float y);               // Position of the anchor in the parent
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 anchor);                 // 0..1 of the content size
    Vec2 getAnchorPoint() const { return anchor_; }
    void setScale(float s);                           // Both axes
    void setScaleX(float s);                          // Negative mirrors
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);                  // Clockwise
    float getRotation() const { return rotation_; }
    void setLocalZOrder(int z);                       // Drawing order among siblings
    int getLocalZOrder() const { return z_; }
    // Draw among the siblings as if at another z-order (after every sibling of that z-order that
    // arrived before it), keeping the z-order itself: what getLocalZOrder reports.
    void setDrawOrder(int z);
    int getDrawOrder() const { return drawOrderSet_ ? drawOrder_ : z_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    void setContentSize(Size size);                   // Size of the node's own content
    Size getContentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore);  // Layers and scenes: position names the corner

    Rect getBoundingBox() const;                      // Content rectangle in the parent's coordinates
    Affine getNodeToParentTransform() const;          // Local transform
    Affine getNodeToWorldTransform() const;           // Transform to design coordinates
    Vec2 convertToNodeSpace(Vec2 world) const;        // Design coordinates to this node's
    Vec2 convertToWorldSpace(Vec2 local) const;       // This node's coordinates to design
    Vec2 getAnchorPointInPoints() const;              // Anchor in content units

    // --- Actions and update ---------------------------------------------------------------
    void runAction(const Ptr<Action>& action);        // Start an action on this node
    void stopAction(const Ptr<Action>& action);       // Stop one action
    void stopAllActions();                            // Stop every action of this node
    int getNumberOfRunningActions() const;            // Actions started and not finished
    void pause();                                     // Hold this node's actions and update
    void resume();                                    // Let them run again
    bool isPaused() const { return paused_; }
    void scheduleUpdate();                            // Call update() every tick
    void unscheduleUpdate();                          // Stop calling update()
    bool isUpdateScheduled() const { return updateScheduled_; }
    virtual void update(float dt) {}                  // Per-tick work, dt = 1/60 s

    // --- Life in the running scene ----------------------------------------------------------
    bool isRunning() const { return running_; }       // Part of the running scene
    virtual void onEnter();                           // Entered the running scene
    virtual void onExit();                            // Left the running scene
    void cleanupTree();                               // Stop actions and updates of the whole subtree

    // --- Drawing --------------------------------------------------------------------------
    void visit(const Affine& parentToWorld);          // Draw this node and its children
    virtual void draw(const Affine& nodeToWorld) {}   // Draw this node's own content
    // A drawing-only flourish (an entrance, a pulse): the node and its children are drawn scaled
    // by scale() about a point of the node's content, on top of its own transform. Only the
    // picture changes: the node's scale, box and hit tests, and what the driver reports, stay as
    // they are. scale() is asked at every draw (it may read the frame count, never change state);
    // 1 adds nothing, 0 or less hides the node; an empty function removes the flourish.
    void setDrawScale(std::function<float()> scale, Vec2 pivot);
    // A drawing-only fade, the same kind of flourish: the node and its children are drawn with
    // their opacity times fade() (0..1, asked at every draw); getOpacity() and what the driver
    // reports stay as they are. An empty function removes it.
    void setDrawFade(std::function<float()> fade);

    // Engine-internal bookkeeping, used by the action manager and touch dispatch.
    std::vector<Ptr<Action>>& actionList() { return actions_; }
    std::vector<int> drawOrderKey() const;            // Compares (lexicographically) as the drawing order

protected:
    void sortChildrenIfNeeded() const;

private:
    void detachChild(size_t index);

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    uint32_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int z_ = 0;
    int drawOrder_ = 0;
    bool drawOrderSet_ = false;
    int tag_ = kInvalidTag;
    bool visible_ = true;
    Color3B color_ = kWhite;
    uint8_t opacity_ = 255;
    Size contentSize_;
    bool ignoreAnchor_ = false;

    std::function<float()> drawScale_;
    Vec2 drawPivot_;
    std::function<float()> drawFade_;

    mutable Affine local_;
    mutable bool localDirty_ = true;

    std::vector<Ptr<Action>> actions_;
    bool paused_ = false;
    bool updateScheduled_ = false;
    bool running_ = false;
};

// The fade that the nodes being drawn now are under (the product of their ancestors' draw
// fades; 1 outside a visit): every picture's opacity is multiplied by it when drawn.
float drawFade();

// Create a node of type T and run its init(); nullptr when init() fails.
template <class T, class... Args>
Ptr<T> createNode(Args&&... args) {
    auto node = std::make_shared<T>();
    if (!node->init(std::forward<Args>(args)...)) return nullptr;
    return node;
}

}  // namespace engine
