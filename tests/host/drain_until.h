#pragma once
// Runs the main-thread queue until done() holds, for answers that arrive from
// host threads. The deadline only guards against a hang; no test result
// depends on timing.

#include <chrono>
#include <thread>

#include "engine/base/main_thread_queue.h"

namespace testing_support {

template <class Done>
bool drainUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (engine::MainThreadQueue::getInstance().drain() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
    }
    return true;
}

}  // namespace testing_support
