#pragma once
// The pop-up shown instead of a game when no life is left: a card with the
// countdown to the next life, the number of lives, an invite button (friends
// bring lives) and a close button. It covers the whole screen and takes
// every touch while open, so the screen below does not react.
//
// The caller adds it as a child of its layer (the main menu, the pause
// panel or the play layer). The lives clock keeps running in the scene
// below; the pop-up only shows it. Closing fades it out and removes it.

#include "widgets/custom_one_touch_layout.h"
#include "widgets/modal_panel.h"

namespace engine {
class Label;
class LayerColor;
}  // namespace engine
class MyButton;

class PopUpNolife : public ModalPanel {
public:
    static constexpr const char* LIVES_KEY = "lfPU";
    static constexpr const char* TIME_KEY = "timeLife";
    static constexpr float SLIDE_TIME = 0.2f;  // seconds, the card's way in

    static PopUpNolife* create();
    bool init() override;

    // The window was resized: the card stays centred.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    // The close button's handler: fade out, then leave the parent.
    void close();
    // The invite button's handler: the friend-invite panel, when this build has one.
    void invite();

    engine::Label* getTimeLabel() const { return timeLabel; }
    engine::Label* getLivesLabel() const { return livesLabel; }
    engine::LayerColor* getDimmer() const { return dimmer; }
    CustomOneTouchLayout* getCard() const { return card; }
    MyButton* getInviteButton() const { return inviteButton; }
    MyButton* getCloseButton() const { return closeButton; }

protected:
    PopUpNolife() = default;

private:
    engine::Label* timeLabel = nullptr;
    engine::Label* livesLabel = nullptr;
    CustomOneTouchLayout* card = nullptr;
    MyButton* inviteButton = nullptr;
    MyButton* closeButton = nullptr;
};
