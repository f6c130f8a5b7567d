#include "widgets/effect_button.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/interval_actions.h"
#include "engine/core/director.h"

namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kPressDuration = 0.12f;  // seconds per scale change
constexpr float kBreathStep = 0.2f;      // seconds per breathing step
constexpr float kBreathScale = 1.05f;

// The breathing scales of one cycle at t seconds into it: x and y in turn
// grow to kBreathScale and shrink back, one kBreathStep each.
engine::Vec2 breathAt(float t) {
    const float grown = kBreathScale - 1.0f;
    const int part = std::min(3, int(t / kBreathStep));
    const float k = std::clamp(t / kBreathStep - float(part), 0.0f, 1.0f);
    switch (part) {
        case 0:
            return {1.0f, 1.0f + grown * k};
        case 1:
            return {1.0f + grown * k, kBreathScale};
        case 2:
            return {kBreathScale, kBreathScale - grown * k};
        default:
            return {kBreathScale - grown * k, 1.0f};
    }
}

// scale, moved to the nearest one at which growth over 1 is a whole number
// of pixels of an extent of sizePx pixels at scale 1.
float wholePixelScale(float scale, float sizePx) {
    if (!(sizePx >= 1.0f)) return scale;
    return 1.0f + std::round((scale - 1.0f) * sizePx) / sizePx;
}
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
    if (!image) return false;
    addProtectedChild(image);
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(image->getVirtualRendererSize() * (sizeFlag ? 1.0f : 0.0f));

    setContentSize(image->getContentSize());
    image->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);

    scheduleUpdate();  // the breathing

    addTouchEventListener([this](engine::Ref* sender, TouchEventType type) { OnButtonTouch(sender, type); });
    callback = onClick;
    setTouchEnabled(true);
    return true;
}

void EffectButton::update(float dt) {
    CustomOneTouchLayout::update(dt);
    breathTime = std::fmod(breathTime + dt, 4 * kBreathStep);
    const engine::Vec2 breath = breathAt(breathTime);
    // Held to whole pixels of the output: a frame in which the image would
    // grow by less than a pixel draws what the last one drew, and is skipped.
    const engine::Transform world = getNodeToWorldTransform();
    const float pixels = engine::Director::getInstance()->getContentScale();
    const engine::Size& size = image->getContentSize();
    const float widthPx = size.width * std::hypot(world.a, world.b) * pixels;
    const float heightPx = size.height * std::hypot(world.c, world.d) * pixels;
    image->setScaleX(wholePixelScale(breath.x, widthPx));
    image->setScaleY(wholePixelScale(breath.y, heightPx));
}

void EffectButton::scaleTo(float scale) {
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
            const engine::Vec2 p = convertToNodeSpace(getTouchMovePosition());
            const engine::Size& s = getContentSize();
            const bool inside = engine::Rect(0, 0, s.width, s.height).containsPoint(p);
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
            if (callback) callback();
            break;
        case TouchEventType::CANCELED:
            scaleTo(1.0f);
            break;
    }
}
