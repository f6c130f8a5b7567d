/*
 * Counts references per object and live objects per process; autorelease() only defers a release()
 * to the pool.
 */
#include "engine/base/ref.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/base/autorelease_pool.h"

namespace engine {
namespace {
std::atomic<std::int64_t> g_live{0};
}

Ref::Ref() { g_live.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() { g_live.fetch_sub(1, std::memory_order_relaxed); }

void Ref::retain() { count_.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    // Acquire-release ordering makes other threads' earlier writes to the object visible before
    // the thread that drops the last reference deletes it.
    const unsigned before = count_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) {
        std::fprintf(stderr, "engine: release() of an object whose count is already 0\n");
        std::abort();
    }
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

std::int64_t Ref::liveObjects() { return g_live.load(std::memory_order_relaxed); }

}  // namespace engine
