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

// Seconds from t into the cycle until the breathing, held to whole pixels
// of an image of widthPx × heightPx at scale 1, next shows a different
// size. Each step moves one side linearly: x grows in the second step and
// shrinks in the fourth, y grows in the first and shrinks in the third; its
// growth shows round(pixels) pixels, so it changes as pixels pass m ± 0.5.
float nextPixelChange(float t, float widthPx, float heightPx) {
    if (!(widthPx >= 1.0f) || !(heightPx >= 1.0f)) return 0;  // not held to pixels: moves every frame
    const double grown = kBreathScale - 1.0;
    const int now = std::min(3, int(t / kBreathStep));
    for (int i = 0; i <= 4; ++i) {
        const int part = (now + i) % 4;
        const bool alongX = part % 2 == 1, growing = part < 2;
        const double span = grown * (alongX ? widthPx : heightPx);  // pixels the side moves in the step
        const double k0 = i == 0 ? std::clamp(double(t) / kBreathStep - now, 0.0, 1.0) : 0.0;
        const double shown = std::round(span * (growing ? k0 : 1.0 - k0));
        double k = 2;  // where the shown pixels change, as progress through the step
        if (growing) {
            k = (shown + 0.5) / span;
        } else if (shown > 0) {
            k = 1.0 - (shown - 0.5) / span;
        }
        if (k <= 1.0) {
            // A little past the crossing, so the step taken then shows it.
            const double at = (now + i + std::max(k, k0)) * kBreathStep - t + 0.0005;
            return float(std::max(0.0, at));
        }
    }
    return 0;  // not reached: a whole cycle moves each side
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
    widthPx = size.width * std::hypot(world.a, world.b) * pixels;
    heightPx = size.height * std::hypot(world.c, world.d) * pixels;
    image->setScaleX(wholePixelScale(breath.x, widthPx));
    image->setScaleY(wholePixelScale(breath.y, heightPx));
}

float EffectButton::updateDueIn() const { return nextPixelChange(breathTime, widthPx, heightPx); }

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
