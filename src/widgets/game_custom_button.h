#pragma once
// A menu item with a normal and a selected image and three callbacks:
// activate (released on the item), press (the item becomes selected) and
// hold (every frame while it stays selected, with the frame's dt). While
// selected it pops out to baseScale + 0.2; it returns to baseScale after.
// With swapOnActivate the two images trade places after every activation,
// which makes the item a two-state toggle.

#include <functional>

#include "engine/menu/menu_item.h"

class GameCustomButton : public engine::MenuItemSprite {
public:
    using ActivateCallback = std::function<void(engine::Ref* sender)>;
    using HoldCallback = std::function<void(engine::Ref* sender, float dt)>;
    using PressCallback = std::function<void(engine::Ref* sender)>;

    // Autoreleased, scaled to scale; null if the images cannot be taken.
    static GameCustomButton* create(engine::Node* normal, engine::Node* selected,
                                    const ActivateCallback& onActivate, const HoldCallback& onHold,
                                    const PressCallback& onPress, float scale, bool swap);

    // Gives both images the item's anchor and places them where it points
    // in the item's box (after the box was enlarged for a bigger touch area).
    void resetInnerFollowAnchor();
    // Exchanges the frames shown by the two images (when both are sprites).
    void swap();
    // Called at the end of create; does nothing here.
    virtual void animation(engine::Node* node, float& scale);

    void selected() override;
    void unselected() override;
    void activate() override;
    // The pressed look (and, in subclasses, its feedback) without the press
    // callback: for a control driven from elsewhere, such as a key.
    virtual void showPressed();
    void update(float dt) override;
    // Due every frame only while held with a hold callback to run.
    float updateDueIn() const override;

    bool callbacksEnabled = true;  // gates the press and hold callbacks, not activation
    HoldCallback holdCallback;
    PressCallback pressCallback;
    float baseScale = 1.0f;       // the rest scale
    bool swapOnActivate = false;  // exchange the images after each activation

protected:
    GameCustomButton();

    // The shared body of create for this class and its subclasses.
    template <typename T>
    static T* build(engine::Node* normal, engine::Node* selected, const ActivateCallback& onActivate,
                    const HoldCallback& onHold, const PressCallback& onPress, float scale, bool swap) {
        T* button = new T();
        if (!button->setUp(normal, selected, onActivate, onHold, onPress, scale, swap)) {
            delete button;
            return nullptr;
        }
        button->autorelease();
        button->animation(button, scale);
        return button;
    }

    void pressedLook();

private:
    bool setUp(engine::Node* normal, engine::Node* selected, const ActivateCallback& onActivate,
               const HoldCallback& onHold, const PressCallback& onPress, float scale, bool swap);
};
