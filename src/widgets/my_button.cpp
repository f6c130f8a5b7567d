/*
 * A button that plays a click before taking its pressed look, whether or not the callbacks are
 * enabled.
 */
#include "widgets/my_button.h"

#include "audio/audio_manager.h"

MyButton* MyButton::create(engine::Node* normal, engine::Node* selected, const ActivateCallback& onActivate,
                           const HoldCallback& onHold, const PressCallback& onPress, float scale, bool swap) {
    return build<MyButton>(normal, selected, onActivate, onHold, onPress, scale, swap);
}

void MyButton::selected() {
    AudioManager::getInstance()->playSound(SoundName::CLICK, false);
    GameCustomButton::selected();
}

void MyButton::showPressed() {
    AudioManager::getInstance()->playSound(SoundName::CLICK, false);
    // The base version goes straight to the pressed look without calling selected, so the click
    // sounds once.
    GameCustomButton::showPressed();
}
