#include "progress/hold_repeat.h"

namespace {
constexpr float LADDER_FIRST = 0.3f;  // seconds before the ladder's first repeat
constexpr double LADDER_STEP = 0.1;
constexpr double LADDER_MIN = 0.01;
// Frame times summed in float fall a hair short of the interval they add up
// to; this much slack lets a timing land on whole frames.
constexpr float TIMER_SLACK = 0.0005f;
}  // namespace

HoldRepeat::HoldRepeat(int delayMs, int rateMs)
    : ladder_(false), delay_(float(delayMs) / 1000), rate_(float(rateMs) / 1000), interval_(delay_) {}

void HoldRepeat::press() {
    timer_ = 0;
    interval_ = ladder_ ? LADDER_FIRST : delay_;
}

int HoldRepeat::hold(float dt) {
    timer_ += dt;
    if (ladder_) {
        // The step resets the timer: what is over the interval is dropped.
        if (timer_ + TIMER_SLACK < interval_) return 0;
        timer_ = 0;
        const double next = double(interval_) - LADDER_STEP;
        interval_ = static_cast<float>(next > LADDER_MIN ? next : LADDER_MIN);
        return 1;
    }
    // What is over the interval counts toward the next step, so the rate holds
    // across frames of any length.
    int steps = 0;
    while (steps < MAX_STEPS_PER_FRAME && timer_ + TIMER_SLACK >= interval_) {
        timer_ -= interval_;
        ++steps;
        interval_ = rate_;
    }
    if (steps == MAX_STEPS_PER_FRAME && timer_ > interval_) timer_ = 0;  // a rate of 0 or a long frame
    return steps;
}
