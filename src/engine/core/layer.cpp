/*
 * Connects a node to the event dispatcher and keeps it as large as the visible area. Enabling
 * touch or keys creates a listener whose callbacks forward to the virtual handlers, so a subclass
 * only overrides those. The listener pointers double as the enabled flags: non-null means
 * registered. The callbacks capture the raw layer pointer, which is why the destructor switches
 * them off first.
 */
#include "engine/core/layer.h"

#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"

namespace engine {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Layer::~Layer() {
    // The dispatcher drops our listeners in ~Node; nothing may call back into us meanwhile.
    if (touchListener_) touchListener_->setEnabled(false);
    if (keyboardListener_) keyboardListener_->setEnabled(false);
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The anchor still sets the pivot for scale and rotation, here the centre, while the position
    // places the bottom-left corner.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::onVisibleSizeChanged(const Size& oldSize, const Size& newSize) {
    // Only a layer that matches the old size exactly grows; one given its own size keeps it. The
    // children are told either way.
    if (getContentSize() == oldSize) setContentSize(newSize);
    Node::onVisibleSizeChanged(oldSize, newSize);
}

void Layer::setTouchEnabled(bool enabled) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Asking for the current state does nothing, so repeated calls never register a second
    // listener.
    if (enabled == (touchListener_ != nullptr)) return;
    if (!enabled) {
        d->removeEventListener(touchListener_);
        touchListener_ = nullptr;
        return;
    }
    auto* l = EventListenerTouchOneByOne::create();
    // Applies a choice made through setSwallowsTouches() before the listener existed.
    l->setSwallowTouches(swallowTouches_);
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    d->addEventListenerWithSceneGraphPriority(l, this);
    touchListener_ = l;
}

void Layer::setSwallowsTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (enabled == (keyboardListener_ != nullptr)) return;
    if (!enabled) {
        d->removeEventListener(keyboardListener_);
        keyboardListener_ = nullptr;
        return;
    }
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    l->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    d->addEventListenerWithSceneGraphPriority(l, this);
    keyboardListener_ = l;
}

// By default no touch is claimed; a subclass must return true to receive the rest of it.
bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
