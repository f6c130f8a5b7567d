/*
 * Builds a menu item that grows while pressed and runs callbacks on press, hold and release.
 * Creation stores the settings, hands the images to the base item and schedules updates. After
 * that, selecting and unselecting start opposing scale actions around baseScale, update feeds the
 * hold callback while the item stays selected, and activation may end by exchanging the two
 * images' frames.
 */
#include "widgets/game_custom_button.h"

#include <limits>

#include "engine/actions/interval_actions.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"

namespace {
constexpr float kPopOut = 0.2f;          // added to the rest scale while selected
constexpr float kScaleDuration = 0.06f;  // seconds
}  // namespace

GameCustomButton::GameCustomButton() = default;

GameCustomButton* GameCustomButton::create(engine::Node* normal, engine::Node* selected,
                                           const ActivateCallback& onActivate, const HoldCallback& onHold,
                                           const PressCallback& onPress, float scale, bool swap) {
    return build<GameCustomButton>(normal, selected, onActivate, onHold, onPress, scale, swap);
}

bool GameCustomButton::setUp(engine::Node* normal, engine::Node* selected, const ActivateCallback& onActivate,
                             const HoldCallback& onHold, const PressCallback& onPress, float scale,
                             bool swap) {
    // Failing here makes build delete the button and return null; a null selected image is passed
    // on to the base item instead.
    if (!normal) return false;
    baseScale = scale;
    swapOnActivate = swap;
    holdCallback = onHold;
    pressCallback = onPress;
    if (!initWithNormalSprite(normal, selected, nullptr, onActivate)) return false;
    setScale(baseScale);
    scheduleUpdate();
    return true;
}

void GameCustomButton::animation(engine::Node*, float&) {}

void GameCustomButton::resetInnerFollowAnchor() {
    const engine::Vec2 anchor = getAnchorPoint();
    // An anchor of (0.5, 0.5) in a 200 x 100 box gives (100, 50), so both images sit at its
    // middle.
    const engine::Vec2 place(getContentSize().width * anchor.x, getContentSize().height * anchor.y);
    for (engine::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        image->setAnchorPoint(anchor);
        image->setPosition(place);
    }
}

void GameCustomButton::swap() {
    auto* normal = dynamic_cast<engine::Sprite*>(getNormalImage());
    auto* chosen = dynamic_cast<engine::Sprite*>(getSelectedImage());
    // The cast gives null for a missing image as well as for a node that is no sprite; either way
    // both images stay as they are.
    if (!normal || !chosen) return;
    engine::SpriteFrame* normalFrame = normal->getSpriteFrame();
    engine::SpriteFrame* chosenFrame = chosen->getSpriteFrame();
    if (!normalFrame || !chosenFrame) return;
    // Both frames were read before this first write; reading normal's frame afterwards would give
    // chosen its own frame back.
    normal->setSpriteFrame(chosenFrame);
    chosen->setSpriteFrame(normalFrame);
}

void GameCustomButton::selected() {
    if (pressCallback && callbacksEnabled) pressCallback(this);
    pressedLook();
}

void GameCustomButton::showPressed() { pressedLook(); }

void GameCustomButton::pressedLook() {
    engine::MenuItemSprite::selected();
    // Ends a scaling still under way, so a quick press and release never leaves two actions
    // pulling at the scale. It also ends other actions run on the button. ScaleTo aims at a fixed
    // value, so with baseScale 1.0 the press ends at 1.2 even when it interrupts a shrink.
    stopAllActions();
    runAction(engine::ScaleTo::create(kScaleDuration, baseScale + kPopOut));
}

void GameCustomButton::unselected() {
    engine::MenuItemSprite::unselected();
    stopAllActions();
    runAction(engine::ScaleTo::create(kScaleDuration, baseScale));
}

void GameCustomButton::activate() {
    // The callback may drop the last outside reference (a scene switch).
    retain();
    engine::MenuItemSprite::activate();
    if (swapOnActivate) swap();
    release();
}

void GameCustomButton::update(float dt) {
    if (isSelected() && holdCallback && callbacksEnabled) holdCallback(this, dt);
}

float GameCustomButton::updateDueIn() const {
    // Must stay the same condition as in update: a narrower one here could leave a held button
    // without its callback, a wider one would ask for idle frames.
    if (isSelected() && holdCallback && callbacksEnabled) return 0;
    return std::numeric_limits<float>::infinity();  // a touch (a step's own work) selects it
}
