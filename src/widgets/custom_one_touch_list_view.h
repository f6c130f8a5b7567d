#pragma once
// A list view that scrolls with the first finger (touch id 0) only. Besides
// its own touch handlers it also ignores the events its items pass up for
// other fingers, so a second finger landing on an item cannot drag the list.
//
// Constructed by its user (new, then init(), then autorelease) like the
// engine's list view, or with create().

#include "engine/ui/list_view.h"

class CustomOneTouchListView : public engine::ui::ListView {
public:
    CustomOneTouchListView() = default;
    // Autoreleased, or null if initialisation fails.
    static CustomOneTouchListView* create();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void interceptTouchEvent(TouchEventType type, engine::ui::Widget* sender, engine::Touch* touch) override;
};
