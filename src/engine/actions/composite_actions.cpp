/*
 * Drives child actions from one parent clock: the parent's progress is turned back into time or
 * rounds, and from that into each child's own progress. Children are retained, and the parent
 * calls their startWithTarget(), update() and stop() itself, with flags recording which are
 * running so that each start is matched by one stop. Sequence starts its parts lazily, Spawn
 * starts them at once, and Repeat restarts a single child. RepeatForever works on step() instead,
 * as it has no total duration to measure progress against.
 */
#include "engine/actions/composite_actions.h"

#include <algorithm>

namespace engine {

// Sequence ---------------------------------------------------------------

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->parts_.push_back(a);
        total += a->getDuration();
        // Running totals: parts of 1, 0 and 1 s give ends 1, 1 and 2. The zero-length part shares
        // its end with the one before.
        s->ends_.push_back(total);
    }
    s->initWithDuration(total);
    s->autorelease();
    return s;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : parts_) a->release();
}

// Starts no part yet. Each starts in update() when its turn comes, so it reads the node as the
// earlier parts left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    currentStopped_ = true;
    currentFinished_ = false;
}

// Finds part k for this moment, completes the parts before it in order, then updates k with its
// local progress. With parts of 1, 0 and 1 s and t = 0.5, time is 1 and k is 2: part 0 gets
// update(1) and stop(), part 1 is started, completed and stopped on the way, and part 2 starts at
// local progress 0. A long frame therefore skips no part's effect.
void Sequence::update(float t) {
    const int n = int(parts_.size());
    if (n == 0) return;
    const float time = t * duration_;
    // The part that holds this moment; an instant part at its moment counts as passed.
    int k = 0;
    while (k < n - 1 && (t >= 1 || time >= ends_[std::size_t(k)])) ++k;

    if (k < current_) {  // went back (an easing that overshoots below 0)
        if (!currentStopped_) parts_[std::size_t(current_)]->stop();
        // One before k, so the loop below steps onto k and starts it afresh.
        current_ = k - 1;
        currentStopped_ = true;
    }
    while (current_ < k) {
        if (current_ >= 0 && !currentStopped_) {
            FiniteTimeAction* a = parts_[std::size_t(current_)];
            if (!currentFinished_) a->update(1);
            a->stop();
            currentStopped_ = true;
        }
        ++current_;
        FiniteTimeAction* next = parts_[std::size_t(current_)];
        next->startWithTarget(target_);
        currentStopped_ = false;
        currentFinished_ = false;
        if (current_ < k) {  // passed over within one step
            next->update(1);
            next->stop();
            currentStopped_ = true;
        }
    }
    if (currentStopped_) {
        parts_[std::size_t(k)]->startWithTarget(target_);
        currentStopped_ = false;
        currentFinished_ = false;
    }
    FiniteTimeAction* a = parts_[std::size_t(k)];
    const float start = k > 0 ? ends_[std::size_t(k - 1)] : 0.0f;
    const float d = a->getDuration();
    // A zero-length part has no fraction to compute and goes straight to 1, which also avoids
    // dividing by zero.
    float local = d > 0 ? (time - start) / d : 1.0f;
    if (t >= 1) local = 1;
    if (local >= 1) {
        if (currentFinished_) return;  // an instant last part acts once
        currentFinished_ = true;
        a->update(1);
    } else {
        a->update(std::max(local, 0.0f));
    }
}

void Sequence::stop() {
    if (current_ >= 0 && !currentStopped_) parts_[std::size_t(current_)]->stop();
    currentStopped_ = true;
    ActionInterval::stop();
}

// Copies the parts too, since a part holds run state and its own target. The copies arrive
// autoreleased and are retained by createWithArray().
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : parts_) copies.push_back(a->clone());
    return createWithArray(copies);
}

// Spawn -----------------------------------------------------------------

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->parts_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized from parts_ rather than the argument, as null entries were left out.
    s->finished_.assign(s->parts_.size(), false);
    s->initWithDuration(longest);
    s->autorelease();
    return s;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : parts_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        parts_[i]->startWithTarget(target);
        finished_[i] = false;
    }
}

// Shorter parts finish early. With parts of 1 and 2 s and t = 0.5, time is 1: the first gets
// update(1) and stop() and is skipped from then on, while the second gets 0.5.
void Spawn::update(float t) {
    const float time = t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = parts_[i];
        const float d = a->getDuration();
        float local = d > 0 ? time / d : 1.0f;
        if (t >= 1) local = 1;
        if (local >= 1) {
            finished_[i] = true;
            a->update(1);
            a->stop();
        } else {
            a->update(std::max(local, 0.0f));
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!finished_[i]) parts_[i]->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : parts_) copies.push_back(a->clone());
    return createWithArray(copies);
}

// Repeat ----------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    action->retain();
    r->inner_ = action;
    // Zero times is raised to one, so the child runs at least once.
    r->times_ = std::max(1u, times);
    r->initWithDuration(action->getDuration() * float(r->times_));
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

// Progress is measured in rounds. With 3 times and t = 0.5, rounds is 1.5: the first round gets
// update(1) and stop(), then the child restarts and gets 0.5. At t = 1 the loop completes all
// remaining rounds, which is how a zero-length child still runs its full count in one step.
void Repeat::update(float t) {
    const float rounds = t * float(times_);
    while (done_ < times_ && (t >= 1 || rounds >= float(done_ + 1))) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        inner_->update(1);
        inner_->stop();
        innerRunning_ = false;
        ++done_;
    }
    if (done_ >= times_) return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    // Completed rounds are not undone: if an easing moves t back before the current round, the
    // clamp holds the child at its start.
    inner_->update(std::clamp(rounds - float(done_), 0.0f, 1.0f));
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

// RepeatForever ---------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Example: a 0.5 s child at 0.375 s gets dt 0.25 and reaches 0.625; it is stopped, restarted and
// stepped by the extra 0.125, so the rhythm does not drift with the frame rate. The guard caps
// restarts at 1000 per call, so a tiny duration with a large dt cannot stall the frame.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Carry the overshoot into the next round; a zero-length round runs once a frame.
    for (int guard = 0; guard < 1000 && inner_->isDone(); ++guard) {
        const float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // over can be zero or slightly negative when the child ended within its float slack;
        // nothing is left to carry then.
        if (inner_->getDuration() <= 0 || over <= 0) break;
        inner_->step(over);
    }
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

}  // namespace engine
