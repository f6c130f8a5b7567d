/*
 * Keeps two lists, per-frame node updates and keyed timers, and steps both once per call to
 * update(). A map shared by the two says which targets are paused; a target absent from it counts
 * as running. Removal marks an entry first and erases it at once only outside a frame step; during
 * one, the erase waits until both passes are over, so callbacks can add and remove entries freely.
 * nextDue() reads the same state to tell how long the caller may wait before the next step.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/base/main_thread.h"
#include "engine/core/node.h"

namespace engine {

// elapsed counts scaled seconds towards the delay while waitingDelay is set, and towards the
// interval afterwards. runs counts calls made, to be compared with repeat.
struct Scheduler::Timer {
    Callback fn;
    void* target = nullptr;
    std::string key;
    float interval = 0;
    float delay = 0;
    unsigned repeat = 0;
    unsigned runs = 0;
    float elapsed = 0;
    bool waitingDelay = false;
    bool removed = false;
    DueFunc due;  // empty: by its interval
};

// seq records the order of scheduling and breaks ties between equal priorities.
struct Scheduler::UpdateEntry {
    Node* node = nullptr;
    int priority = 0;
    std::uint64_t seq = 0;
    bool removed = false;
};

// Defined here because destroying the unique_ptr lists needs the complete Timer and UpdateEntry
// types, which the header only declares.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const Callback& fn, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(fn, target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    assertMainThread("Scheduler::schedule");
    if (!fn || !target) return;
    // The paused flag belongs to the target, not to this key: it also takes effect for the
    // target's other timers and its per-frame update.
    paused_[target] = paused;
    // A live entry with the same key is restarted in place, so it keeps its position in the
    // calling order. Its due function is dropped, so setDue() has to be called again after
    // rescheduling.
    for (auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            t->fn = fn;
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->waitingDelay = delay > 0;
            t->runs = 0;
            t->elapsed = 0;
            t->due = nullptr;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->fn = fn;
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->waitingDelay = delay > 0;
    timers_.push_back(std::move(t));
}

// Has an effect only on a schedule that already exists, so it must follow schedule().
void Scheduler::setDue(const std::string& key, void* target, const DueFunc& due) {
    for (auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) t->due = due;
}

float Scheduler::nextDue() const {
    constexpr float never = std::numeric_limits<float>::infinity();
    // With a zero or negative time scale no timer gets closer to its due time, so there is nothing
    // to wait for.
    if (!(timeScale_ > 0)) return never;
    float next = never;
    for (const auto& u : updates_) {
        if (u->removed || isTargetPaused(u->node)) continue;
        next = std::min(next, std::max(0.0f, u->node->updateDueIn()));
        if (next <= 0) return 0;
    }
    for (const auto& t : timers_) {
        if (t->removed || isTargetPaused(t->target)) continue;
        float left;
        // A pending delay comes before the due function, which is asked only once the delay has
        // run out. A plain every-frame timer has interval 0 and elapsed 0, which gives 0 left: due
        // now.
        if (t->waitingDelay) {
            left = t->delay - t->elapsed;
        } else if (t->due) {
            left = t->due();
        } else {
            left = t->interval - t->elapsed;
        }
        next = std::min(next, std::max(0.0f, left));
        if (next <= 0) return 0;
    }
    // The times gathered above are in scaled seconds. At scale 2, a timer with 1 second left is
    // reached after 0.5 seconds of unscaled time.
    return next / timeScale_;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    assertMainThread("Scheduler::unschedule");
    for (auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            t->removed = true;
            t->fn = nullptr;  // drops captured state now
            t->due = nullptr;
        }
    }
    // During a frame step update() is walking the list by index, so erasing here would shift
    // entries under it; it erases them itself at the end.
    if (!updating_) std::erase_if(timers_, [](const auto& t) { return t->removed; });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    bool any = false;
    for (auto& t : timers_) {
        if (!t->removed && t->target == target) {
            t->removed = true;
            t->fn = nullptr;
            t->due = nullptr;
            any = true;
        }
    }
    for (auto& u : updates_) {
        if (!u->removed && u->node == target) {
            u->removed = true;
            any = true;
        }
    }
    // Forgets the pause state too, so a later object at the same address does not inherit it.
    paused_.erase(target);
    if (any && !updating_) {
        std::erase_if(timers_, [](const auto& t) { return t->removed; });
        std::erase_if(updates_, [](const auto& u) { return u->removed; });
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (const auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    assertMainThread("Scheduler::scheduleUpdate");
    if (!node) return;
    paused_[node] = paused;
    for (auto& u : updates_) {
        if (!u->removed && u->node == node) {
            // A change of priority keeps the old seq, so among equals the node still ranks by when
            // it was first scheduled. The new order applies from the next frame step, since
            // sorting happens only at its start.
            if (u->priority != priority) {
                u->priority = priority;
                updatesDirty_ = true;
            }
            return;
        }
    }
    auto u = std::make_unique<UpdateEntry>();
    u->node = node;
    u->priority = priority;
    u->seq = nextSeq_++;
    updates_.push_back(std::move(u));
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(Node* node) {
    assertMainThread("Scheduler::unscheduleUpdate");
    for (auto& u : updates_)
        if (!u->removed && u->node == node) u->removed = true;
    if (!updating_) std::erase_if(updates_, [](const auto& u) { return u->removed; });
}

bool Scheduler::isUpdateScheduled(Node* node) const {
    for (const auto& u : updates_)
        if (!u->removed && u->node == node) return true;
    return false;
}

void Scheduler::pauseTarget(void* target) { paused_[target] = true; }

// Does nothing for a target without an entry, which already counts as running.
void Scheduler::resumeTarget(void* target) {
    auto it = paused_.find(target);
    if (it != paused_.end()) it->second = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) {
        t->removed = true;
        t->fn = nullptr;
        t->due = nullptr;
    }
    for (auto& u : updates_) u->removed = true;
    paused_.clear();
    if (!updating_) {
        timers_.clear();
        updates_.clear();
    }
}

std::size_t Scheduler::scheduleCount() const {
    return std::size_t(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

std::size_t Scheduler::updateCount() const {
    return std::size_t(
        std::count_if(updates_.begin(), updates_.end(), [](const auto& u) { return !u->removed; }));
}

void Scheduler::update(float dt) {
    assertMainThread("Scheduler::update");
    dt *= timeScale_;
    updating_ = true;

    if (updatesDirty_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& l, const auto& r) {
            if (l->priority != r->priority) return l->priority < r->priority;
            return l->seq < r->seq;
        });
        updatesDirty_ = false;
    }
    // Entries added during this pass wait for the next frame. Entries are
    // heap objects, so the vector may grow while we hold one.
    const std::size_t nUpdates = updates_.size();
    for (std::size_t i = 0; i < nUpdates; ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->removed || isTargetPaused(u->node)) continue;
        Node* node = u->node;
        // The update may drop the last other reference to the node; this one keeps it alive until
        // the call returns.
        node->retain();
        node->update(dt);
        node->release();
    }

    // Counted after the node updates, so a timer made in one of them takes part in this frame,
    // while one made by a timer callback waits for the next.
    const std::size_t nTimers = timers_.size();
    for (std::size_t i = 0; i < nTimers; ++i) {
        Timer* t = timers_[i].get();
        if (t->removed || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        float fireDt = 0;
        // The first call reports the whole wait, and the overshoot counts towards the interval:
        // with delay 1, interval 0.5 and elapsed 1.2, the callback gets 1.2 and 0.2 is carried
        // over.
        if (t->waitingDelay) {
            if (t->elapsed < t->delay) continue;
            fireDt = t->elapsed;
            t->elapsed -= t->delay;
            t->waitingDelay = false;
            if (t->interval > 0) t->elapsed = std::min(t->elapsed, t->interval);
        } else if (t->interval <= 0) {
            fireDt = t->elapsed;
            t->elapsed = 0;
        } else {
            if (t->elapsed < t->interval) continue;
            fireDt = t->interval;
            // Keeping the remainder stops the rhythm from drifting: interval 0.5 with elapsed 0.6
            // leaves 0.1 for the next round.
            t->elapsed -= t->interval;
            // At most one call per frame; a long frame does not cause a burst.
            t->elapsed = std::min(t->elapsed, t->interval);
        }
        ++t->runs;
        // repeat counts the calls after the first: with repeat 2, the third call makes runs 3 and
        // is the last.
        const bool last = t->repeat != REPEAT_FOREVER && t->runs > t->repeat;
        Callback fn = t->fn;  // the callback may unschedule (and so clear) itself
        // Retired before the call, so a callback that schedules its own key again gets a fresh
        // entry instead of reviving this one.
        if (last) {
            t->removed = true;
            t->fn = nullptr;
            t->due = nullptr;
        }
        if (fn) fn(fireDt);
    }

    updating_ = false;
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    std::erase_if(updates_, [](const auto& u) { return u->removed; });
}

}  // namespace engine
