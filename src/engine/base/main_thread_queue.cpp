/*
 * Posting threads append under the mutex and the draining thread swaps the whole list out, so
 * posted functions and the wake hook run without the lock held.
 */
#include "engine/base/main_thread_queue.h"

#include "engine/base/main_thread.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
        // Copied so that setWakeHook can replace wake_ while this call still runs the old hook.
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadQueue::setWakeHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(hook);
}

std::size_t MainThreadQueue::drain() {
    assertMainThread("MainThreadQueue::drain");
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    // A function may post again from here: the mutex is free, and the new entry goes to queue_,
    // leaving batch's iterators valid.
    for (auto& fn : batch) fn();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

}  // namespace engine
