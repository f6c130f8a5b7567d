#pragma once
// The base of the UI widgets: a node that can take touches.
//
// With touch enabled, a widget claims a touch that begins inside its content
// box (and inside every clipping layout above it, with every ancestor
// visible) and then reports began, moved, ended and cancelled to its
// listener. Ended is reported when the finger lifts inside the widget;
// lifting outside reports cancelled. Claimed touches are swallowed unless
// setSwallowTouches(false). Every event is also offered to the nearest
// widget above (interceptTouchEvent), which lets a list view turn a drag
// that began on one of its items into scrolling.
//
// The touch handlers are virtual so that subclasses can filter touches (for
// example by touch id) before passing them on to these.

#include <functional>

#include "engine/core/node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Pass events on to the widget above (default on).
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    // Pressed: the touch began here and is inside the widget now.
    bool isHighlighted() const { return highlighted_; }
    // A parent that takes over the current touch (a list that starts
    // scrolling): the widget ends it as cancelled.
    void cancelTouchByParent() { stolen_ = true, highlighted_ = false; }
    bool isTouchStolen() const { return stolen_; }

    // Inside the content box? The point is in world space.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Inside every clipping layout above this widget?
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return beganPos_; }
    const Vec2& getTouchMovePosition() const { return movePos_; }
    const Vec2& getTouchEndPosition() const { return endPos_; }

    // Content size follows the widget's own content (texture, text) while
    // on; off: the size set with setContentSize stays.
    virtual void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    // Children that belong to the widget itself (its image, its text). They
    // are ordinary children drawn below the others.
    void addProtectedChild(Node* child, int localZOrder = -1000);

    // Touch handlers (see the top of the file).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Offered every event of a descendant widget; the default passes it upwards.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    void fireEvent(TouchEventType type);
    Widget* parentWidget() const;
    void propagate(TouchEventType type, Touch* touch);
    bool ancestorsVisible() const;

private:
    void registerListener();
    void unregisterListener();

    TouchCallback callback_;
    EventListenerTouchOneByOne* listener_ = nullptr;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    bool stolen_ = false;
    bool ignoreSize_ = true;
    Vec2 beganPos_, movePos_, endPos_;
};

}  // namespace ui
}  // namespace engine
