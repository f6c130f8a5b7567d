/*
 * Puts the isFirstFinger test in front of the four Layout touch handlers, and hands out new
 * layouts through the autorelease pool once init has succeeded.
 */
#include "widgets/custom_one_touch_layout.h"

#include "widgets/first_finger.h"

CustomOneTouchLayout* CustomOneTouchLayout::create() {
    auto* layout = new CustomOneTouchLayout();
    if (!layout->init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

bool CustomOneTouchLayout::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A null touch or id 1 gives false before Layout's handler runs, so no press starts in the
    // base class.
    return isFirstFinger(touch) && Layout::onTouchBegan(touch, event);
}

void CustomOneTouchLayout::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) Layout::onTouchMoved(touch, event);
}

void CustomOneTouchLayout::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) Layout::onTouchEnded(touch, event);
}

void CustomOneTouchLayout::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) Layout::onTouchCancelled(touch, event);
}
