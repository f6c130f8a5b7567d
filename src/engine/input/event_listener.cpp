/*
 * Decides whether a listener may hear events now, and creates touch and keyboard listeners as
 * autoreleased objects, which a caller that keeps one must retain.
 */
#include "engine/input/event_listener.h"

#include "engine/core/node.h"

namespace engine {

bool EventListener::isActive() const {
    if (!registered_ || !enabled_) return false;
    return !node_ || (node_->isRunning() && !node_->isPaused());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

}  // namespace engine
