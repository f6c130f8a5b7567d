/*
 * Lets ImageView's own touch handling run unchanged, but only for touches that isFirstFinger
 * accepts. The filter keeps no state, so the four handlers each apply it afresh.
 */
#include "widgets/custom_one_touch_image_view.h"

#include "widgets/first_finger.h"

CustomOneTouchImageView* CustomOneTouchImageView::create(const std::string& file) {
    auto* view = new CustomOneTouchImageView();
    if (!view->init(file, engine::ui::TextureResType::LOCAL)) {
        // Not yet in the autorelease pool, so it is deleted directly.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool CustomOneTouchImageView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The && stops before the base handler: a touch with id 1 gets false and ImageView learns
    // nothing of it.
    return isFirstFinger(touch) && ImageView::onTouchBegan(touch, event);
}

void CustomOneTouchImageView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ImageView::onTouchMoved(touch, event);
}

void CustomOneTouchImageView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ImageView::onTouchEnded(touch, event);
}

void CustomOneTouchImageView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (isFirstFinger(touch)) ImageView::onTouchCancelled(touch, event);
}
