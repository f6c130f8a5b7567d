/*
 * Keeps the clock of timed actions: each step adds the frame's dt, turns elapsed time into
 * progress and hands that to update, while an instant action makes a single update(1) and is done.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times add up in floats; treat a hair short of the end as the end.
constexpr float kEndSlack = 1e-5f;
}  // namespace

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    duration_ = std::max(0.0f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    started_ = true;
    float t = 1;
    if (duration_ > 0)
        t = elapsed_ >= duration_ - kEndSlack * std::max(1.0f, duration_) ? 1.0f : elapsed_ / duration_;
    update(std::clamp(t, 0.0f, 1.0f));
}

// started_ keeps a zero-duration action from counting as done before its first step. For 2 s the
// threshold is 2 - 0.00002, the same as in step, so progress reaches 1 before the action is
// retired.
bool ActionInterval::isDone() const {
    return started_ && elapsed_ >= duration_ - kEndSlack * std::max(1.0f, duration_);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace engine
