/*
 * Filters both ways in which touches reach the list: its own four handlers and
 * interceptTouchEvent, which takes the events of its items. Both need the same test, since either
 * one leads into ListView's handling.
 */
#include "widgets/custom_one_touch_list_view.h"

#include "widgets/first_finger.h"

CustomOneTouchListView* CustomOneTouchListView::create() {
    auto* list = new CustomOneTouchListView();
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool CustomOneTouchListView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The test comes first, so for id 1 the base handler is skipped and the answer is false.
    return isFirstFinger(touch) && ListView::onTouchBegan(touch, event);
}

void CustomOneTouchListView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ListView::onTouchMoved(touch, event);
}

void CustomOneTouchListView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ListView::onTouchEnded(touch, event);
}

void CustomOneTouchListView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ListView::onTouchCancelled(touch, event);
}

void CustomOneTouchListView::interceptTouchEvent(TouchEventType type, engine::ui::Widget* sender,
                                                 engine::Touch* touch) {
    // The sender may be any item, so the touch is what decides, not the widget it landed on.
    if (isFirstFinger(touch)) ListView::interceptTouchEvent(type, sender, touch);
}
