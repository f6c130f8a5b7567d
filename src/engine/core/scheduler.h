#pragma once
// Per-frame updates and keyed schedules, run once per frame step.
//
// Targets are raw pointers (normally nodes); a target must unschedule itself
// before it dies (Node::cleanup and ~Node do). Schedules may be added and
// removed from inside callbacks, including a callback removing itself.
// Order per frame: per-frame updates by priority (lower first, then in the
// order they were scheduled), then keyed schedules in the order they were made.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs fn every interval seconds (0: every frame), first after delay,
    // repeat + 1 times in all (REPEAT_FOREVER: until unscheduled).
    // An existing (target, key) is replaced.
    void schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(const Callback& fn, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;
    // How long the schedule (target, key) may go without its callback
    // running (infinity: it only follows what other work changes, so any
    // frame stepped for another cause is soon enough). Without one, an
    // every-frame schedule is due every frame. Its callback is then given the
    // time since it last ran, as for any every-frame schedule.
    using DueFunc = std::function<float()>;
    void setDue(const std::string& key, void* target, const DueFunc& due);

    // node->update(dt) every frame.
    void scheduleUpdate(Node* node, int priority, bool paused);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(Node* node) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Everything, for a director reset.
    void unscheduleAll();

    // dt is multiplied by the time scale (default 1).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    // Seconds until an update or schedule of a target that is not paused
    // next needs to run: 0 while any runs every frame without saying
    // otherwise (Node::updateDueIn, setDue), the time left of interval and
    // delayed schedules, infinity when nothing is due. In unscaled seconds.
    float nextDue() const;

    // Live entries (tests and leak checks).
    std::size_t scheduleCount() const;
    std::size_t updateCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::unordered_map<void*, bool> paused_;  // target → paused
    bool updating_ = false;
    bool updatesDirty_ = false;
    std::uint64_t nextSeq_ = 0;
    float timeScale_ = 1;
};

}  // namespace engine
