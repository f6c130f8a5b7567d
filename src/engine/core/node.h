#pragma once
// The scene-graph node: a transform, children, colour and opacity, actions,
// schedules.
//
// Ownership: a parent retains its children and releases them when they are
// removed or when it is destroyed. create() returns an autoreleased node.
//
// Lifecycle, for a node and its children:
//   addChild to a running parent → onEnter() on the child, which enters its
//     own children after itself; schedules and actions made while the node was
//     not running start paused and resume here.
//   removeChild / removeFromParent → onExit() (children first, then the node
//     itself finishes), then cleanup() when asked for (stops actions and
//     schedules of the whole subtree), then the parent's reference is dropped.
//   update(dt) runs once per frame after scheduleUpdate(), while running and
//     not paused.
// Drawing order: children with z < 0, the node itself, children with z ≥ 0;
// equal z keep the order in which they were added (or last reordered).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

using SchedulerFunc = std::function<void(float dt)>;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Transform in the parent's space.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Normalised: (0, 0) the bottom-left corner of the content box, (1, 1) the top right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the bottom-left corner whatever the anchor (scenes, layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    void setContentSize(float w, float h) { setContentSize(Size(w, h)); }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }  // the x factor
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // The box (0, 0, content size) transformed into the parent's space.
    Rect getBoundingBox() const;

    // Node ↔ parent ↔ world. World space is the running scene's space.
    const Transform& getNodeToParentTransform() const;
    Transform getParentToNodeTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // In drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // First direct child with that name / tag, or null.
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return static_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    static constexpr int INVALID_TAG = -1;
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained until replaced or the node dies.
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return userObject_; }

    // Hidden nodes and their subtrees are not drawn; their actions and schedules go on.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Own opacity and colour; the displayed ones are multiplied by the
    // parent's displayed values when the parent cascades them.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Lifecycle (see the top of this file).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    // The visible size changed (window resized) while this node runs: lay
    // out again. The default passes it on to the children; scenes and layers
    // that filled the old visible size fill the new one.
    virtual void onVisibleSizeChanged(const Size& oldSize, const Size& newSize);
    bool isRunning() const { return running_; }
    // The scene this node is in (walking up the parents), or null.
    Scene* getScene() const;

    // Actions. The node's actions run while it is running and not paused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Per-frame update(dt) (priority 0: lower priorities run first).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Seconds until update() next needs to run for what the node shows to
    // change; 0 (the default): every frame. A node that says more must take
    // that time as one large dt. Lets the window loop sleep between changes.
    virtual float updateDueIn() const { return 0; }
    // Keyed schedules: every frame (interval 0) or every interval seconds,
    // repeat extra times after the first (or for ever), after a delay.
    // Scheduling an existing key replaces its interval and function.
    void schedule(const SchedulerFunc& fn, const std::string& key);
    void schedule(const SchedulerFunc& fn, float interval, const std::string& key);
    void schedule(const SchedulerFunc& fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses and resumes this node's schedules, actions and event listeners.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // Drawing: visit() decides visibility, order and transforms and calls
    // draw() for the node itself. world is the node-to-world transform.
    virtual void visit(Renderer& renderer, const Transform& parentWorld);
    virtual void draw(Renderer& renderer, const Transform& world);

    // Live node count, for leak checks.
    static std::int64_t liveNodes();

protected:
    Node();

    // Displayed opacity and colour of this node during the current visit.
    std::uint8_t visitOpacity() const { return visitOpacity_; }
    const Color3B& visitColor() const { return visitColor_; }
    // Children drawing order needs re-sorting.
    void markOrderDirty() { orderDirty_ = true; }
    void markTransformDirty() { transformDirty_ = true; }
    void visitChildren(Renderer& renderer, const Transform& world, bool drawSelf);

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable Transform localTransform_;
    mutable bool transformDirty_ = true;

    int localZ_ = 0;
    std::uint32_t arrival_ = 0;
    std::string name_;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::uint8_t visitOpacity_ = 255;
    Color3B visitColor_;

    mutable std::vector<Node*> children_;
    mutable bool orderDirty_ = false;
    Node* parent_ = nullptr;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace engine
