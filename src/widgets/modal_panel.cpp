/*
 * Lays a dimmer over the whole screen, fits a card into it and removes the panel once on closing.
 * The panel's content size, set when covering and again on each resize, is what the card's scale
 * and place are worked out from, so it has to be current before placeCard runs.
 */
#include "widgets/modal_panel.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/layer_color.h"
#include "engine/render/sprite.h"
#include "widgets/game_custom_button.h"

void ModalPanel::coverScreen(std::uint8_t opacity, bool fadeIn) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    setContentSize(size);
    setTouchEnabled(true);  // modal: nothing below takes a touch
    // Lets the panel's own opacity reach its children, which the closing FadeOut on the panel
    // relies on.
    if (fadeIn) setCascadeOpacityEnabled(true);
    dimmer =
        engine::LayerColor::create({0, 0, 0, fadeIn ? std::uint8_t(0) : opacity}, size.width, size.height);
    addChild(dimmer);
    if (fadeIn) dimmer->runAction(engine::FadeTo::create(FADE_TIME, opacity));
}

GameCustomButton* ModalPanel::makeSwallower() {
    swallower = GameCustomButton::create(
        engine::Sprite::create(), engine::Sprite::create(), [](engine::Ref*) {}, nullptr, nullptr, 1.0f,
        false);
    return swallower;
}

void ModalPanel::placeCard(engine::Node* card, float width, float height) {
    const engine::Size size = getContentSize();
    // A 600 x 800 card on a 480 x 640 screen gets min(1, 0.752, 0.72) = 0.72, leaving a margin on
    // both axes. Width and height must not be zero.
    const float scale = std::min({1.0f, 0.94f * size.width / width, 0.9f * size.height / height});
    card->setScale(scale);
    card->setPosition(size.width / 2, size.height / 2);
    // The swallower is in the card's menu: the whole screen in card units.
    if (swallower) {
        // Dividing undoes the card's scale: at 0.72 a 480-wide screen needs about 667 card units.
        swallower->setContentSize({size.width / scale, size.height / scale});
        swallower->setPosition(width / 2, height / 2);
    }
}

void ModalPanel::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    setContentSize(newSize);
    if (dimmer) dimmer->setContentSize(newSize);
    placeContent();
    Layout::onVisibleSizeChanged(oldSize, newSize);
}

bool ModalPanel::beginClose(bool fadeOut) {
    // The flag is never cleared, so a second close request cannot start another removal.
    if (closing) return false;
    closing = true;
    if (fadeOut) {
        runAction(engine::Sequence::create(engine::FadeOut::create(FADE_TIME), engine::RemoveSelf::create()));
    } else {
        setTouchEnabled(false);
        runAction(engine::RemoveSelf::create());
    }
    return true;
}
