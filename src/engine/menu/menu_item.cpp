/*
 * Implements a clickable node and its variant that swaps images by state. The base class only
 * keeps the enabled and selected flags and runs the callback. MenuItemSprite overrides each state
 * change to update the flag first and then recompute which image shows, in
 * updateImagesVisibility(). Its three image slots are filled through replaceImage(), which makes
 * the images children of the item. MenuItemImage only loads sprites and hands them to the same
 * init.
 */
#include "engine/menu/menu_item.h"

#include "engine/render/sprite.h"

namespace engine {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    // An item whose init failed was never autoreleased, so it is deleted directly.
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    // A disabled item or one without a callback does nothing. Whether the item is selected is not
    // checked; that is up to the caller.
    if (!enabled_ || !callback_) return;
    retain();  // the callback may remove this item
    // Runs a copy, because the callback may call setCallback() on this item and so replace the
    // function while it is executing.
    Callback cb = callback_;
    cb(this);
    release();
}

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

Rect MenuItem::rect() const { return getBoundingBox(); }

// MenuItemSprite ----------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
    if (!initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (normal_) setContentSize(normal_->getContentSize());
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    // Setting the same image again must stop here. Otherwise it would be added anew and then
    // removed as the old occupant, leaving the slot pointing at a node that is no longer a child.
    if (image == slot) return;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image, z);
        // With its bottom-left corner at the item's origin, the normal image fills exactly the
        // content box that takes its size.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
    }
    // A null image only empties the slot. The slots are plain pointers, so each must be reset when
    // its child is removed.
    if (slot) removeChild(slot, true);
    slot = image;
    // The new image arrives with whatever visibility it had, so the current state is applied to it
    // at once.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // A new normal image also changes the area a touch can hit. Clearing it leaves the last size
    // in place.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image, 0); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, 0); }

void MenuItemSprite::selected() {
    // The flag has to change first, since updateImagesVisibility() reads it back through
    // isSelected().
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    const bool on = isEnabled();
    const bool sel = isSelected();
    // The normal image also stands in for missing ones: while enabled it hides only if the item is
    // selected and has a selected image, and while disabled only if there is a disabled image. An
    // item with just a normal image therefore looks the same in every state.
    if (normal_) normal_->setVisible(on ? !(sel && selected_) : !disabled_);
    // Disabling does not clear the selected flag, so an item disabled while selected shows its
    // selected image again once enabled.
    if (selected_) selected_->setVisible(on && sel);
    if (disabled_) disabled_->setVisible(!on);
}

// MenuItemImage -----------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback) {
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback) {
    Sprite* normal = Sprite::create(normalFile);
    // Only the normal image is required. If one of the other two yields no sprite, its slot stays
    // null and the normal image is shown for that state.
    if (!normal) return nullptr;
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    auto* item = new MenuItemImage();
    if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace engine
