#pragma once
// Functions posted from any thread, run on the main thread by the frame step
// in the order they were posted.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    // Thread-safe; never blocks on the main thread's work.
    void post(std::function<void()> fn);
    // Runs everything posted so far (functions posted while running wait for
    // the next call). Main thread only. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;
    // Called (on the posting thread, after the post) by every post: a loop
    // asleep until its next frame is woken by it. Empty: none.
    void setWakeHook(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void()> wake_;
};

}  // namespace engine
