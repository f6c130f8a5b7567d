#include "engine/base/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace engine {
namespace {

// The main thread's id as a hash (std::thread::id is not atomic); 0 while unset.
std::atomic<std::size_t> mainThreadId{0};
std::atomic<OffMainThreadReport> report{nullptr};

std::size_t thisThread() {
    const std::size_t h = std::hash<std::thread::id>{}(std::this_thread::get_id());
    return h == 0 ? 1 : h;
}

void abortWithLine(const char* where) {
    std::fprintf(stderr, "glimmora: %s called off the main thread\n", where);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void recordMainThread() { mainThreadId.store(thisThread()); }

bool onMainThread() {
    std::size_t expected = 0;
    const std::size_t self = thisThread();
    // The first to ask becomes the main thread when no Director has yet.
    if (mainThreadId.compare_exchange_strong(expected, self)) return true;
    return expected == self;
}

void setOffMainThreadReport(OffMainThreadReport r) { report.store(r); }

bool mainThreadChecksBuiltIn() {
#if !defined(NDEBUG) || defined(GLIMMORA_MAIN_THREAD_CHECKS)
    return true;
#else
    return false;
#endif
}

void checkMainThread(const char* where) {
    if (onMainThread()) return;
    OffMainThreadReport r = report.load();
    (r ? r : abortWithLine)(where);
}

}  // namespace engine
