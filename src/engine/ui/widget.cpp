#include "engine/ui/widget.h"

#include "engine/core/director.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/ui/layout.h"

namespace engine::ui {

Widget::Widget() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Widget::~Widget() { unregisterListener(); }

Widget* Widget::create() {
    auto* w = new Widget();
    w->init();
    w->autorelease();
    return w;
}

bool Widget::init() { return Node::init(); }

void Widget::registerListener() {
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    // The widget's own reference, given back in unregisterListener().
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    // Calling through this keeps the handlers virtual, so overrides in subclasses are reached. The
    // lambdas hold a raw pointer, which is why the destructor unregisters the listener.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
    listener_ = nullptr;
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled)
        registerListener();
    else
        unregisterListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::onEnter() { Node::onEnter(); }

void Widget::onExit() {
    // A widget removed in the middle of a touch would otherwise go on reporting itself as pressed.
    highlighted_ = false;
    Node::onExit();
}

void Widget::addProtectedChild(Node* child, int localZOrder) { addChild(child, localZOrder); }

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent, so a layout's own clipping is not tested here.
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::ancestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Widget* Widget::parentWidget() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

void Widget::fireEvent(TouchEventType type) {
    if (!callback_) return;
    retain();  // the callback may remove this widget
    // Called through a copy, because the callback may replace callback_ while it runs.
    TouchCallback cb = callback_;
    cb(this, type);
    release();
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* p = parentWidget()) p->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The sender stays the widget that was touched, however far the event climbs. The propagate_
    // flags of the widgets in between are not consulted; an override that does not call this ends
    // the climb.
    if (Widget* p = parentWidget()) p->interceptTouchEvent(type, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    highlighted_ = false;
    if (!touchEnabled_ || !enabled_ || !isRunning() || !ancestorsVisible()) return false;
    Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    beganPos_ = movePos_ = p;
    highlighted_ = true;
    // Cleared before propagate(), since a parent may already take the touch over while handling
    // BEGAN.
    stolen_ = false;
    // Held across both calls, as either the parent or the callback may remove this widget.
    retain();
    propagate(TouchEventType::BEGAN, touch);
    fireEvent(TouchEventType::BEGAN);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    movePos_ = touch->getLocation();
    // Sliding out and back in highlights the widget again, unless a parent has taken the touch.
    highlighted_ = !stolen_ && hitTest(movePos_);
    retain();
    propagate(TouchEventType::MOVED, touch);
    fireEvent(TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    endPos_ = touch->getLocation();
    retain();
    propagate(TouchEventType::ENDED, touch);
    // Read after propagate(), so a parent that takes over during ENDED still turns it into
    // CANCELED. With a box 100 wide, lifting at a local x of 120 also reports CANCELED.
    bool inside = !stolen_ && hitTest(endPos_);
    highlighted_ = false;
    fireEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    endPos_ = touch->getLocation();
    highlighted_ = false;
    retain();
    propagate(TouchEventType::CANCELED, touch);
    fireEvent(TouchEventType::CANCELED);
    release();
}

}  // namespace engine::ui
