#pragma once
// A menu that can be told to follow the first finger only. With
// acceptAnyTouch (the default) it is the engine menu; without it, touches
// other than finger 0 are refused at their start and ignored afterwards, so
// a second finger cannot take over a panel's buttons.

#include <vector>

#include "engine/menu/menu.h"

class TrackingMenu : public engine::Menu {
public:
    // create(a, b, c) or create(a, b, c, nullptr): the items up to the first null.
    template <typename... Items>
    static TrackingMenu* create(Items... items) {
        return createWithArray(upToNull({static_cast<engine::MenuItem*>(items)...}));
    }
    static TrackingMenu* createWithItem(engine::MenuItem* item);
    static TrackingMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
    // The first item, then the rest of the list up to its first null.
    static TrackingMenu* createWithItems(engine::MenuItem* item, const std::vector<engine::MenuItem*>& more);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    bool acceptAnyTouch = false;  // true once created; false: follow finger 0 only

protected:
    TrackingMenu() = default;

private:
    static std::vector<engine::MenuItem*> upToNull(const std::vector<engine::MenuItem*>& items);
    bool follows(const engine::Touch* touch) const;
    bool continues(const engine::Touch* touch) const;
};
