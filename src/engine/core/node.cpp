/*
 * Keeps a tree of retained children and carries placement, drawing order, colour and lifecycle
 * through it. Geometry setters store a value and mark the local matrix dirty; it is rebuilt on the
 * next read, and children are sorted just as late. A parent owns one reference to each child,
 * while parent_ is a plain back pointer cleared on removal. Entering the running tree resumes a
 * node's schedules and actions in the director's services, leaving pauses them, and cleanup or
 * destruction removes them. A visit walks down the tree, handing on the world transform.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/main_thread.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"

namespace engine {
namespace {

std::atomic<std::int64_t> g_liveNodes{0};
std::uint32_t g_arrival = 0;

// Exact values for multiples of 90 degrees keep grid layouts free of drift.
void sinCosDegrees(float degrees, float& s, float& c) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the next line turns it into 270.
    const float m = std::fmod(degrees, 360.0f);
    const float n = m < 0 ? m + 360.0f : m;
    if (n == 0) {
        s = 0;
        c = 1;
        return;
    }
    if (n == 90) {
        s = 1;
        c = 0;
        return;
    }
    if (n == 180) {
        s = 0;
        c = -1;
        return;
    }
    if (n == 270) {
        s = -1;
        c = 0;
        return;
    }
    const double r = double(degrees) * 3.14159265358979323846 / 180.0;
    s = float(std::sin(r));
    c = float(std::cos(r));
}

Director* director() { return Director::getInstance(); }

}  // namespace

Node::Node() { g_liveNodes.fetch_add(1, std::memory_order_relaxed); }

// The node is taken out of the services before its memory goes, so none of them calls a dead
// target. Children lose parent_ before the release because one that is retained elsewhere lives on
// and must not point here.
Node::~Node() {
    director()->getActionManager()->removeAllActionsFromTarget(this);
    director()->getScheduler()->unscheduleAllForTarget(this);
    director()->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
}

std::int64_t Node::liveNodes() { return g_liveNodes.load(std::memory_order_relaxed); }

Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

void Node::setPosition(const Vec2& p) {
    if (p == position_) return;
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size shifts the translation even though the
    // position stays.
    transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// Rebuilds the cached matrix if a setter marked it dirty. The translation is chosen so that the
// anchor point lands on the position: with size 100 × 50, anchor (0.5, 0.5), scale 2, no rotation
// and position (200, 300), ap is (50, 25) and tx, ty become 100 and 250.
const Transform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        float s, c;
        sinCosDegrees(rotation_, s, c);
        // Clockwise rotation with y up: (x, y) → (x·cos + y·sin, −x·sin + y·cos).
        Transform& m = localTransform_;
        m.a = c * scaleX_;
        m.b = -s * scaleX_;
        m.c = s * scaleY_;
        m.d = c * scaleY_;
        const Vec2 ap = getAnchorPointInPoints();
        Vec2 p = position_;
        if (ignoreAnchor_) p += ap;
        m.tx = p.x - (m.a * ap.x + m.c * ap.y);
        m.ty = p.y - (m.b * ap.x + m.d * ap.y);
        transformDirty_ = false;
    }
    return localTransform_;
}

Transform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measured from the anchor point: for a 100 × 50 node anchored at its middle, the centre converts
// to (0, 0) instead of (50, 25).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// Children --------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        std::fprintf(stderr, "engine: addChild(null); create the child before adding it\n");
        return;
    }
    if (child->parent_) {
        std::fprintf(
            stderr,
            "engine: addChild of a node that already has a parent; remove it from its parent first\n");
        return;
    }
    if (child == this) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    assertMainThread("Node::addChild");
    child->retain();
    child->localZ_ = z;
    child->arrival_ = ++g_arrival;
    child->parent_ = this;
    children_.push_back(child);
    orderDirty_ = true;
    // Comes last, once the child is linked and listed, so that its onEnter can reach its parent
    // and siblings.
    if (running_) child->onEnter();
}

// Runs onExit and cleanup while the child is still linked, then unlinks it. The release comes
// last, as it may destroy the child.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the list; look the child up again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        // Already detached from within those calls, and released there; a second release would be
        // one too many.
        if (it == children_.end()) return;
        index = std::size_t(it - children_.begin());
    }
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    child->parent_ = nullptr;
    child->release();
}

// Ignores null and nodes of another parent. With cleanup false, actions and schedules are kept,
// paused by onExit, for the node to enter again; the caller must hold a reference for that, or the
// release may destroy it.
void Node::removeChild(Node* child, bool cleanup) {
    assertMainThread("Node::removeChild");
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, std::size_t(it - children_.begin()), cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // With the list emptied first, a handler that removes a sibling finds nothing in it and cannot
    // release it twice, and one that adds children does not disturb this loop.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    for (Node* child : old) child->release();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's release may destroy this node, so it must not be used afterwards unless a
    // reference is held.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Sorts first, so callers see drawing order. The reference is to the live list: copy it before
// adding or removing children in a loop.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return children_;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    // A fresh number puts the child above its equals: with A and B both at z 0, reordering A to 0
    // draws it after B.
    child->arrival_ = ++g_arrival;
    orderDirty_ = true;
}

void Node::sortAllChildren() const {
    if (!orderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZ_ != r->localZ_) return l->localZ_ < r->localZ_;
        return l->arrival_ < r->arrival_;
    });
    orderDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

void Node::setUserObject(Ref* obj) { assignRetained(userObject_, obj); }

// Appearance ------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }

// Scales by the parent only if that parent cascades, so the chain ends at the first one that does
// not. Integer division rounds down: 128 under 128 gives 16384 / 255 = 64, and a parent at 255
// changes nothing.
std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return std::uint8_t(unsigned(opacity_) * parent_->getDisplayedOpacity() / 255u);
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return Color3B(std::uint8_t(color_.r * p.r / 255), std::uint8_t(color_.g * p.g / 255),
                   std::uint8_t(color_.b * p.b / 255));
}

// Lifecycle -------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their handlers enters at once
    // through insertChild.
    running_ = true;
    if (!paused_) {
        director()->getScheduler()->resumeTarget(this);
        director()->getActionManager()->resumeTarget(this);
    }
    sortAllChildren();
    // A copy, because handlers may change the list; the tests below skip a child that has been
    // removed or has already entered.
    const std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Children exit before their parent. Schedules and actions are paused, not removed, so a later
// onEnter can take them up again.
void Node::onExit() {
    const std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    director()->getScheduler()->pauseTarget(this);
    director()->getActionManager()->pauseTarget(this);
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Outside the running tree the action is added paused and waits for onEnter to resume this
    // target.
    director()->getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { director()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { director()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { director()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { director()->getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return director()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return director()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// Schedules -------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    director()->getScheduler()->scheduleUpdate(this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate() { director()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const SchedulerFunc& fn, const std::string& key) { schedule(fn, 0, key); }

void Node::schedule(const SchedulerFunc& fn, float interval, const std::string& key) {
    schedule(fn, interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(const SchedulerFunc& fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    director()->getScheduler()->schedule(fn, this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(const SchedulerFunc& fn, float delay, const std::string& key) {
    schedule(fn, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { director()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { director()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return director()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

// Holds this node alone, not its children. paused_ outlives onExit, so entering again does not
// resume the node until resume() is called.
void Node::pause() {
    paused_ = true;
    director()->getScheduler()->pauseTarget(this);
    director()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (!running_) return;
    director()->getScheduler()->resumeTarget(this);
    director()->getActionManager()->resumeTarget(this);
}

// Drawing ---------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentWorld) {
    if (!visible_) return;
    const Transform world = parentWorld * getNodeToParentTransform();
    visitChildren(renderer, world, true);
}

// Reads the opacity and colour its parent stored on its own visit instead of climbing the tree as
// getDisplayedOpacity does, so parents have to be visited before children. Drawing goes back to
// front: children at z -1, 0 and 2 give -1, this node, 0, 2; with drawSelf false the node's own
// step is left out.
void Node::visitChildren(Renderer& renderer, const Transform& world, bool drawSelf) {
    if (parent_ && parent_->cascadeOpacity_) {
        visitOpacity_ = std::uint8_t(unsigned(opacity_) * parent_->visitOpacity_ / 255u);
    } else {
        visitOpacity_ = opacity_;
    }
    if (parent_ && parent_->cascadeColor_) {
        const Color3B& p = parent_->visitColor_;
        visitColor_ = Color3B(std::uint8_t(color_.r * p.r / 255), std::uint8_t(color_.g * p.g / 255),
                              std::uint8_t(color_.b * p.b / 255));
    } else {
        visitColor_ = color_;
    }
    sortAllChildren();
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, world);
    if (drawSelf) draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const Transform&) {}

void Node::onVisibleSizeChanged(const Size& oldSize, const Size& newSize) {
    // A copy: a child may rearrange its siblings while laying itself out.
    const std::vector<Node*> children = children_;
    // Keeps a child alive until its turn even if an earlier sibling's layout removes it.
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        c->onVisibleSizeChanged(oldSize, newSize);
        c->release();
    }
}

}  // namespace engine
