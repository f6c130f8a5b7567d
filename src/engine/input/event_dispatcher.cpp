/*
 * Routes touches and keys to registered listeners, one at a time in priority order. A new touch is
 * offered down the ordered list, and listeners that accept it claim its id; later moves and the
 * end or cancel go to those claimants alone. Keys have no claims and are offered afresh on each
 * press and release. Handlers may change registrations and touches while running, so each dispatch
 * works on a copied list whose listeners it retains, and checks again that a listener is active
 * before calling it.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"

namespace engine {
namespace {

// Drawing order of every node of the tree (hidden ones included).
void numberNodes(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& kids = node->getChildren();
    std::size_t i = 0;
    // Children with negative z draw before their parent, and the loop stops at the first one that
    // is not negative. For children at z -1, 0 and 2, the first gets 0, the parent 1 and the
    // others 2 and 3.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberNodes(kids[i], order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i) numberNodes(kids[i], order, next);
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        std::fprintf(stderr, "engine: listener added twice; create one listener per registration\n");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    // The node is held as a plain pointer without a reference, so its listeners have to be removed
    // before it goes away.
    listener->node_ = node;
    // Zero marks a listener as ordered by its node; orderedListeners sorts listeners into groups
    // by this value.
    listener->fixedPriority_ = 0;
    listener->order_ = ++nextOrder_;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because it would place a listener without a node in the scene graph
    // group.
    if (!listener || priority == 0) return;
    if (listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = ++nextOrder_;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Released last, since this may destroy the listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    // Collected first, because removeEventListener erases from listeners_ and would invalidate the
    // loop over it.
    std::vector<EventListener*> gone;
    for (EventListener* l : listeners_)
        if (l->node_ == node) gone.push_back(l);
    for (EventListener* l : gone) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // The list is emptied before anything is released, so code run by a listener's destruction
    // finds no half-removed entries.
    auto old = std::move(listeners_);
    listeners_.clear();
    for (EventListener* l : old) {
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

// Returns active listeners of one kind: negative priorities first, then scene graph listeners from
// top to bottom, then positive priorities. The pointers are not retained; callers do that before
// running handlers.
std::vector<EventListener*> EventDispatcher::orderedListeners(int kind) {
    std::vector<EventListener*> fixedLow, graph, fixedHigh;
    for (EventListener* l : listeners_) {
        if (int(l->getKind()) != kind || !l->isActive()) continue;
        if (l->fixedPriority_ < 0) {
            fixedLow.push_back(l);
        } else if (l->fixedPriority_ > 0) {
            fixedHigh.push_back(l);
        } else {
            graph.push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        // Registration numbers are unique, so equal priorities keep a fixed order even though
        // std::sort is not stable.
        return a->order_ < b->order_;
    };
    std::sort(fixedLow.begin(), fixedLow.end(), byPriority);
    std::sort(fixedHigh.begin(), fixedHigh.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, int> order;
        int next = 0;
        // Numbered anew for each dispatch, so changes to the tree or z order count at once. The
        // walk is skipped when no scene graph listener is active.
        if (Scene* s = Director::getInstance()->getRunningScene()) numberNodes(s, order, next);
        auto rank = [&](const EventListener* l) {
            auto it = order.find(l->node_);
            // Nodes outside the running scene get -1 and so come after all nodes in it. Without a
            // running scene every node ranks equal.
            return it == order.end() ? -1 : it->second;
        };
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            const int ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb;  // drawn later = on top = first
            // On the same node the listener added last goes first, the reverse of the rule for
            // fixed priorities.
            return a->order_ > b->order_;
        });
    }
    std::vector<EventListener*> all;
    all.reserve(fixedLow.size() + graph.size() + fixedHigh.size());
    all.insert(all.end(), fixedLow.begin(), fixedLow.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), fixedHigh.begin(), fixedHigh.end());
    return all;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    // An id that is still down is cancelled at its last location first, so its old claimants get a
    // closing event and their claims are dropped.
    if (touches_.count(id)) touchCancelled(id, touches_[id]->getLocation());
    Touch* touch = Touch::create(id, location);
    // This reference belongs to touches_ and is given back in finishTouch.
    touch->retain();
    touches_[id] = touch;

    std::vector<EventListener*> list = orderedListeners(int(EventListener::Kind::TOUCH_ONE_BY_ONE));
    // A handler may remove any listener in the list; the extra reference keeps the pointers valid
    // until the loop is done.
    for (EventListener* l : list) l->retain();
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->isActive() || !l->onTouchBegan) continue;
        EventTouch ev(Event::TouchCode::BEGAN, touch);
        ev.setCurrentTarget(l->node_);
        if (l->onTouchBegan(touch, &ev)) {
            l->claimed_.insert(id);
            // The claim holds its own reference, so a listener unregistered in mid-touch lives
            // until the touch is finished.
            l->retain();
            claims_[id].push_back(l);
            // A swallowing claimant ends the search. Without swallowing, listeners further down
            // may claim the same touch as well.
            if (l->swallow_) break;
        }
        // Stopping also works without a claim, and claims made so far stay valid.
        if (ev.isStopped()) break;
    }
    for (EventListener* l : list) l->release();
}

void EventDispatcher::dispatchTouch(int code, Touch* touch) {
    const int id = touch->getId();
    auto it = claims_.find(id);
    // A touch that nobody claimed is still tracked, but its later events reach no listener.
    if (it == claims_.end()) return;
    const std::vector<EventListener*> claimants = it->second;  // handlers may add or remove claims
    for (EventListener* l : claimants) l->retain();
    for (EventListener* base : claimants) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // The claim is checked again because an earlier handler may have ended this touch, which
        // clears the id from every claimant.
        if (!l->claimed_.count(id) || !l->isActive()) continue;
        const auto c = Event::TouchCode(code);
        EventTouch ev(c, touch);
        ev.setCurrentTarget(l->node_);
        if (c == Event::TouchCode::MOVED && l->onTouchMoved) l->onTouchMoved(touch, &ev);
        if (c == Event::TouchCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch, &ev);
        if (c == Event::TouchCode::CANCELLED && l->onTouchCancelled) l->onTouchCancelled(touch, &ev);
        if (ev.isStopped()) break;
    }
    for (EventListener* l : claimants) l->release();
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second;
    touch->setLocation(location);
    dispatchTouch(int(Event::TouchCode::MOVED), touch);
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
    finishTouch(id, location, int(Event::TouchCode::ENDED));
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, int(Event::TouchCode::CANCELLED));
}

// Delivers the last event of a touch, then drops its claims.
void EventDispatcher::finishTouch(int id, const Vec2& location, int code) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second;
    // Taken out before the handlers run, so a handler that ends or cancels the same id finds
    // nothing and the touch is not finished twice.
    touches_.erase(it);
    touch->setLocation(location);
    dispatchTouch(code, touch);
    auto c = claims_.find(id);
    if (c != claims_.end()) {
        // Claims are dropped even for claimants that missed the last event because an earlier one
        // stopped it. The list is moved out first, so releasing a listener cannot disturb claims_.
        auto claimants = std::move(c->second);
        claims_.erase(c);
        for (EventListener* l : claimants) {
            static_cast<EventListenerTouchOneByOne*>(l)->claimed_.erase(id);
            l->release();
        }
    }
    touch->release();
}

void EventDispatcher::cancelAllTouches() {
    // Ids and locations are copied because each cancel erases from touches_.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, t] : touches_) down.emplace_back(id, t->getLocation());
    for (const auto& [id, loc] : down) touchCancelled(id, loc);
}

// Gives the lowest id not in use: with 0 and 2 down it returns 1. The id is not reserved until
// touchBegan is called with it.
int EventDispatcher::nextFreeTouchId() const {
    int id = 0;
    while (touches_.count(id)) ++id;
    return id;
}

void EventDispatcher::keyPressed(KeyCode key) {
    std::vector<EventListener*> list = orderedListeners(int(EventListener::Kind::KEYBOARD));
    for (EventListener* l : list) l->retain();
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        // Checked at call time, as an earlier handler may have disabled or removed this listener.
        if (!l->isActive() || !l->onKeyPressed) continue;
        EventKeyboard ev(key, true);
        ev.setCurrentTarget(l->getAssociatedNode());
        l->onKeyPressed(key, &ev);
        if (ev.isStopped()) break;
    }
    for (EventListener* l : list) l->release();
}

// Releases are not tied to presses: a listener can get one for a key whose press was stopped
// before reaching it.
void EventDispatcher::keyReleased(KeyCode key) {
    std::vector<EventListener*> list = orderedListeners(int(EventListener::Kind::KEYBOARD));
    for (EventListener* l : list) l->retain();
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->isActive() || !l->onKeyReleased) continue;
        EventKeyboard ev(key, false);
        ev.setCurrentTarget(l->getAssociatedNode());
        l->onKeyReleased(key, &ev);
        if (ev.isStopped()) break;
    }
    for (EventListener* l : list) l->release();
}

}  // namespace engine
