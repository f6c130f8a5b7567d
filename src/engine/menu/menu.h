#pragma once
// A menu: a full-screen node holding menu items that follows one touch at a
// time. A touch that begins on an enabled, visible item is claimed (and
// swallowed); the item under it is selected, moving off unselects it,
// moving onto another selects that one, releasing on the selected item
// activates it (a release elsewhere activates nothing).
// A disabled or hidden menu ignores new touches. Further fingers are refused
// while a touch is tracked.

#include <vector>

#include "engine/core/layer.h"

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    // create(a, b, c) and create(a, b, c, nullptr) both work.
    template <typename... Items>
    static Menu* create(Items... items) {
        return createWithArray({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    bool isTrackingTouch() const { return state_ == State::TRACKING_TOUCH; }
    MenuItem* getSelectedItem() const { return selectedItem_; }
    // The id of the touch being tracked, or -1.
    int getTrackedTouchId() const { return trackedId_; }

    // Lays the items out in a column / row centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    Menu() = default;
    // The topmost enabled, visible item under the touch, or null.
    virtual MenuItem* getItemForTouch(Touch* touch);
    // The menu and all its ancestors are visible.
    bool isShownOnScreen() const;

private:
    void select(MenuItem* item);

    State state_ = State::WAITING;
    MenuItem* selectedItem_ = nullptr;
    int trackedId_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
