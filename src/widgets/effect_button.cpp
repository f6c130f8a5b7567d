/*
 * Builds a button from two nodes that are animated apart: the inner image loops a breathing
 * action, while the layout around it scales on press and release. Touches pass the first-finger
 * filter of the base class, then reach OnButtonTouch through the listener that init installs. That
 * method starts the scale changes and runs the callback.
 */
#include "widgets/effect_button.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"

namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kPressDuration = 0.12f;  // seconds per scale change
constexpr float kBreathStep = 0.2f;      // seconds per breathing step
constexpr float kBreathScale = 1.05f;
}  // namespace

EffectButton* EffectButton::create(const std::string& image, const bool& sizeFlag, const Callback& callback) {
    auto* button = new EffectButton();
    if (!button->init(image, sizeFlag, callback)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool EffectButton::init(const std::string& file, const bool& sizeFlag, const Callback& onClick) {
    if (!Layout::init()) return false;
    image = engine::ui::ImageView::create(file, engine::ui::TextureResType::LOCAL);
    // Without an image there is nothing to size the button by; create then deletes the half-built
    // object.
    if (!image) return false;
    addProtectedChild(image);
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(image->getVirtualRendererSize() * (sizeFlag ? 1.0f : 0.0f));

    // The layout takes the image's size, and that size is also the box tested for MOVED events.
    // For 200 by 100 the image is centred at (100, 50).
    setContentSize(image->getContentSize());
    image->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);

    // Width and height change in turn: (1, 1.05), (1.05, 1.05), (1.05, 1), (1, 1). The four steps
    // take 0.8 seconds, and ending at (1, 1) lets the loop restart without a jump.
    image->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kBreathStep, 1.0f, kBreathScale),
                                 engine::ScaleTo::create(kBreathStep, kBreathScale, kBreathScale),
                                 engine::ScaleTo::create(kBreathStep, kBreathScale, 1.0f),
                                 engine::ScaleTo::create(kBreathStep, 1.0f, 1.0f))));

    addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { OnButtonTouch(sender, type); });
    callback = onClick;
    setTouchEnabled(true);
    return true;
}

void EffectButton::scaleTo(float scale) {
    // Drops a scale change still under way, so two never pull against each other. The breathing
    // goes on, because it runs on the image and not on this node.
    stopAllActions();
    runAction(engine::ScaleTo::create(kPressDuration, scale));
}

void EffectButton::OnButtonTouch(engine::Ref*, TouchEventType type) {
    switch (type) {
        case TouchEventType::BEGAN:
            scaleTo(kPressedScale);
            pressed = true;
            break;
        case TouchEventType::MOVED: {
            // The box below starts at (0, 0) in the button's own coordinates, so the finger's
            // position is converted to them first.
            const engine::Vec2 p = convertToNodeSpace(getTouchMovePosition());
            const engine::Size& s = getContentSize();
            const bool inside = engine::Rect(0, 0, s.width, s.height).containsPoint(p);
            // Acts only when the finger crosses the edge; otherwise each move event would restart
            // the scaling.
            if (inside && !pressed) {
                pressed = true;
                scaleTo(kPressedScale);
            } else if (!inside && pressed) {
                pressed = false;
                scaleTo(1.0f);
            }
            break;
        }
        case TouchEventType::ENDED:
            scaleTo(1.0f);
            // Calling an empty std::function throws, so a button made without a callback is let
            // through here.
            if (callback) callback();
            break;
        case TouchEventType::CANCELED:
            scaleTo(1.0f);
            break;
    }
}
