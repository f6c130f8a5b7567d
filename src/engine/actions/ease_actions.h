#pragma once
// Easings: wrap an interval action and reshape its progress curve.

#include "engine/actions/action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* inner);
    // Wraps action in the new easing e: autoreleased, or null (e deleted) if action is null.
    template <typename T>
    static T* adopt(T* e, ActionInterval* action) {
        if (!action || !e->initWithAction(action)) {
            delete e;
            return nullptr;
        }
        e->autorelease();
        return e;
    }
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;

private:
    float rate_ = 2;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float rate_ = 2;
};

// (2t)^rate / 2 for the first half, mirrored for the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float rate_ = 2;
};

// Pulls back before going (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override;
};

// Overshoots the end, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override;
};

// Springs past the end and rings down; period in units of the duration.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float period_ = 0.3f;
};

// Bounces at the end like a dropped ball.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace engine
