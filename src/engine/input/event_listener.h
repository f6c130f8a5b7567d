#pragma once
// Listeners registered with the event dispatcher. A listener bound to a node
// hears events only while the node is running and not paused.

#include <functional>
#include <set>

#include "engine/base/ref.h"
#include "engine/input/event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TOUCH_ONE_BY_ONE, KEYBOARD };
    Kind getKind() const { return kind_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    // Registered and its node (if any) running and not paused.
    bool isActive() const;

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long order_ = 0;
};

// Touches one at a time: a listener that returns true from onTouchBegan
// claims that touch and alone (with other earlier claimants) gets its moved,
// ended and cancelled events. A swallowing claimant hides the touch from the
// listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TOUCH_ONE_BY_ONE) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::KEYBOARD) {}
};

}  // namespace engine
