#pragma once
// Actions change a node over time. Node::runAction hands one to the action
// manager, which steps it once per frame with the frame's dt until it is
// done, then stops and releases it.
//
// Time: an action run before a frame step sees that whole step's dt
// (after steps totalling t seconds, a duration-d action shows progress t/d).
// An action may be run on one node only; clone() makes a fresh copy.

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds to target; called by the action manager before the first step.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is removed.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t (0 at the start, 1 at the end; easings may leave 0..1).
    virtual void update(float t);
    // A new, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;
    float duration_ = 0;
};

// Runs over its duration; update(t) gets elapsed / duration, clamped to [0, 1].
// A zero duration completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    ActionInterval() = default;
    bool initWithDuration(float d);
    float elapsed_ = 0;
    bool started_ = false;
};

// Does its work on the first step and is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
    bool done_ = false;
};

}  // namespace engine
