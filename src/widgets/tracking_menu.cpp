/*
 * Wraps the engine menu with a choice of which fingers it listens to: all of them, or only id 0
 * when acceptAnyTouch is off. New touches are judged by follows, later events by the wider test in
 * continues. The factories turn acceptAnyTouch on.
 */
#include "widgets/tracking_menu.h"

#include "engine/input/touch.h"

std::vector<engine::MenuItem*> TrackingMenu::upToNull(const std::vector<engine::MenuItem*>& items) {
    std::vector<engine::MenuItem*> out;
    for (engine::MenuItem* item : items) {
        // The first null ends the list, even if items follow: {a, null, b} gives {a}.
        if (!item) break;
        out.push_back(item);
    }
    return out;
}

TrackingMenu* TrackingMenu::createWithItem(engine::MenuItem* item) {
    return createWithArray(upToNull({item}));
}

TrackingMenu* TrackingMenu::createWithItems(engine::MenuItem* item,
                                            const std::vector<engine::MenuItem*>& more) {
    // The first item goes through the same cut, so a null there gives an empty menu whatever more
    // holds.
    std::vector<engine::MenuItem*> all{item};
    all.insert(all.end(), more.begin(), more.end());
    return createWithArray(upToNull(all));
}

TrackingMenu* TrackingMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new TrackingMenu();
    // The list is used as given here; only the other two factories cut it at a null.
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->acceptAnyTouch = true;
    menu->autorelease();
    return menu;
}

bool TrackingMenu::follows(const engine::Touch* touch) const { return acceptAnyTouch || touch->getId() == 0; }

bool TrackingMenu::continues(const engine::Touch* touch) const {
    // A touch claimed before acceptAnyTouch was switched off is still seen
    // to its end; dropping it would leave the menu tracking for ever.
    return follows(touch) || touch->getId() == getTrackedTouchId();
}

bool TrackingMenu::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Uses follows alone, since a touch that is just beginning has no earlier claim to honour.
    if (!follows(touch)) return false;
    return engine::Menu::onTouchBegan(touch, event);
}

void TrackingMenu::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (continues(touch)) engine::Menu::onTouchMoved(touch, event);
}

void TrackingMenu::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (continues(touch)) engine::Menu::onTouchEnded(touch, event);
}

void TrackingMenu::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (continues(touch)) engine::Menu::onTouchCancelled(touch, event);
}
