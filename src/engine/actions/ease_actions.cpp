/*
 * Bends the progress of a wrapped interval: the wrapper keeps the clock, and update() passes the
 * inner action a reshaped t. The inner action's start and stop follow the wrapper's, but its
 * step() is not called, so its own elapsed time plays no part. Subclasses supply just the curve,
 * taken from tween, and its parameter.
 */
#include "engine/actions/ease_actions.h"

#include "engine/actions/tween.h"

namespace engine {

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner->retain();
    inner_ = inner;
    // The duration is copied here, so changing the inner action's afterwards does not alter the
    // wrapper's timing.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The end is pinned to exactly 1, whatever the curve would return there, so the inner action lands
// on its final value. Before that, curves may go below 0 or above 1, and the inner action must
// cope with it.
void ActionEase::update(float t) { inner_->update(t >= 1 ? 1.0f : ease(t)); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* e = new EaseIn();
    e->rate_ = rate;
    return adopt(e, action);
}
// The inner action is cloned as well, because two easings sharing one would overwrite each other's
// start values and target.
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
float EaseIn::ease(float t) const { return tween::easeIn(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseOut();
    e->rate_ = rate;
    return adopt(e, action);
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
float EaseOut::ease(float t) const { return tween::easeOut(t, rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseInOut();
    e->rate_ = rate;
    return adopt(e, action);
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
float EaseInOut::ease(float t) const { return tween::easeInOut(t, rate_); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return adopt(new EaseBackIn(), action); }
EaseBackIn* EaseBackIn::clone() const { return create(inner_->clone()); }
float EaseBackIn::ease(float t) const { return tween::backIn(t); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return adopt(new EaseBackOut(), action); }
EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }
float EaseBackOut::ease(float t) const { return tween::backOut(t); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* e = new EaseElasticOut();
    e->period_ = period;
    return adopt(e, action);
}
EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
float EaseElasticOut::ease(float t) const { return tween::elasticOut(t, period_); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return adopt(new EaseBounceOut(), action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
float EaseBounceOut::ease(float t) const { return tween::bounceOut(t); }

}  // namespace engine
