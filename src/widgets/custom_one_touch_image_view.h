#pragma once
// An image widget that reacts to the first finger (touch id 0) only.

#include <string>

#include "engine/ui/image_view.h"

class CustomOneTouchImageView : public engine::ui::ImageView {
public:
    // Shows file (a local texture); autoreleased, or null if initialisation fails.
    static CustomOneTouchImageView* create(const std::string& file);

    // Kept for callers that ask for it; the texture cache decides.
    void setAutoReleaseTexture(bool) {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    CustomOneTouchImageView() = default;
};
