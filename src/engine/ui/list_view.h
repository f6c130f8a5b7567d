#pragma once
// A vertical list of widgets that scrolls by dragging: items stacked from
// the top with a margin between them, clipped to the view, with inertia
// after a flick and, when bounce is on, an elastic stretch past either end
// that springs back. A drag that begins on an item becomes scrolling once
// it has moved a few units (the item then sees its touch cancelled).
// Scrolling follows one touch at a time. Time is only what update() gets.

#include <vector>

#include "engine/ui/layout.h"

namespace engine::ui {

class ListView : public Layout {
public:
    static ListView* create();
    ListView();  // for subclasses constructed by their users; call init()
    ~ListView() override;
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeAllItems();
    Widget* getItem(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    const std::vector<Widget*>& getItems() const { return items_; }
    long getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    // Lays the items out again now (also done before drawing after a change).
    void refreshView() { forceDoLayout(); }

    Layout* getInnerContainer() const { return inner_; }
    const Size& getInnerContainerSize() const;
    Vec2 getInnerContainerPosition() const;
    void setInnerContainerPosition(const Vec2& p);
    // How far the list is scrolled down from its top, in units; negative
    // while stretched past the top, above the maximum past the bottom.
    float getScrollOffset() const;
    float getMaxScrollOffset() const;
    void jumpToTop();
    void jumpToBottom();
    bool isDragging() const { return dragging_; }
    // Moving on its own (inertia or springing back).
    bool isAutoScrolling() const;

    // The scroll view's touch handlers; subclasses may filter touches first.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

protected:
    void doLayout() override;

private:
    void beginDrag(int touchId, const Vec2& location);
    // Returns true when the drag scrolls (past the threshold).
    bool moveDrag(const Vec2& location);
    void endDrag();
    void scrollBy(float dy);
    float minY() const;               // container y at the top of the list
    float maxY() const { return 0; }  // container y at the bottom

    Layout* inner_ = nullptr;     // child; holds the items
    std::vector<Widget*> items_;  // retained
    float margin_ = 0;
    bool bounce_ = false;
    bool inertia_ = true;
    bool dragging_ = false;
    bool scrolling_ = false;  // the drag passed the threshold
    int touchId_ = -1;
    Vec2 dragStart_, lastPoint_;
    float pendingMove_ = 0;  // units dragged since the last update
    float velocity_ = 0;     // units per second, container y
};

}  // namespace engine::ui
