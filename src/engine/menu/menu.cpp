/*
 * Tracks one touch over a menu's items and lays the items out. A touch that begins on an item
 * takes the menu from WAITING to TRACKING_TOUCH and records its id; the later handlers ignore
 * other ids, and release, cancel or leaving the scene returns to WAITING. The highlighted item is
 * held by a reference that select() takes and gives back, except on release, where onTouchEnded()
 * takes that reference over.
 */
#include "engine/menu/menu.h"

#include "engine/input/touch.h"
#include "engine/menu/menu_item.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (m->initWithArray(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    state_ = State::WAITING;
    enabled_ = true;
    return true;
}

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const auto& kids = getChildren();
    // Children are searched from last to first, so where items overlap the later child wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space makes its position, scale and rotation count.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within the same item stop here, so selected() is not called again for each of them.
    if (item == selectedItem_) return;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
    }
    selectedItem_ = item;
    if (selectedItem_) {
        selectedItem_->retain();
        selectedItem_->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (state_ != State::WAITING || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    state_ = State::TRACKING_TOUCH;
    trackedId_ = touch->getId();
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH || touch->getId() != trackedId_) return;
    select(getItemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH || touch->getId() != trackedId_) return;
    retain();  // activation may remove this menu
    // Only the item this touch selected, and still under it, activates: the
    // finger may have reached another item without a move event.
    MenuItem* item = selectedItem_;
    const bool stillUnder = item && getItemForTouch(touch) == item;
    // The menu is back to WAITING before any item code runs, so a callback that removes the menu
    // finds nothing for onExit() to undo. The local pointer now carries the reference taken in
    // select().
    selectedItem_ = nullptr;
    state_ = State::WAITING;
    trackedId_ = -1;
    if (item) {
        item->unselected();
        if (stillUnder) item->activate();
        item->release();
    }
    release();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH || touch->getId() != trackedId_) return;
    select(nullptr);
    state_ = State::WAITING;
    trackedId_ = -1;
}

void Menu::onExit() {
    if (state_ == State::TRACKING_TOUCH) {
        select(nullptr);
        state_ = State::WAITING;
        trackedId_ = -1;
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
    // padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5.
    float total = -padding;
    for (Node* c : getChildren()) total += c->getContentSize().height * c->getScaleY() + padding;
    float y = total / 2;
    for (Node* c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float total = -padding;
    for (Node* c : getChildren()) total += c->getContentSize().width * c->getScaleX() + padding;
    float x = -total / 2;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        // Positions are item centres, which suits the middle anchor that menu items set for
        // themselves.
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
