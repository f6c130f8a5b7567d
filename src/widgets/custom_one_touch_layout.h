#pragma once
// A layout widget that reacts to the first finger (touch id 0) only: other
// fingers are refused when they begin and ignored afterwards, so a second
// finger cannot press what the first one is using.

#include "engine/ui/layout.h"

class CustomOneTouchLayout : public engine::ui::Layout {
public:
    // Autoreleased, or null if initialisation fails.
    static CustomOneTouchLayout* create();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    CustomOneTouchLayout() = default;
};
