#pragma once
// Delivers touches and keys to listeners.
//
// Order: listeners with a fixed priority below 0 (lowest first), then
// listeners bound to nodes, the node drawn on top first (reverse drawing
// order of the running scene), then fixed priorities above 0. Listeners on
// the same node: the last added first. The dispatcher retains its listeners.
// Listeners may be added and removed from inside handlers.

#include <map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/key_code.h"

namespace engine {

class EventListener;
class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // Touch input in design units. Began with an id already down ends the
    // old touch first; moved/ended for an unknown id are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch that is down (window lost focus, scene reset).
    void cancelAllTouches();
    // The lowest id not held by a finger that is down.
    int nextFreeTouchId() const;
    bool isTouchDown(int id) const { return touches_.count(id) != 0; }

    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    std::vector<EventListener*> orderedListeners(int kind);
    void dispatchTouch(int code, Touch* touch);
    void finishTouch(int id, const Vec2& location, int code);

    std::vector<EventListener*> listeners_;
    std::map<int, Touch*> touches_;
    std::map<int, std::vector<EventListener*>> claims_;  // touch id → claimants in order, retained
    unsigned long nextOrder_ = 0;
};

}  // namespace engine
