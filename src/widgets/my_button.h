#pragma once
// A GameCustomButton that plays the click sound whenever it is selected.

#include "widgets/game_custom_button.h"

class MyButton : public GameCustomButton {
public:
    static MyButton* create(engine::Node* normal, engine::Node* selected, const ActivateCallback& onActivate,
                            const HoldCallback& onHold, const PressCallback& onPress, float scale, bool swap);

    void selected() override;
    void showPressed() override;

protected:
    MyButton() = default;
    friend class GameCustomButton;
};
