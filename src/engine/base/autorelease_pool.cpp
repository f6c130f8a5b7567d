#include "engine/base/autorelease_pool.h"

#include "engine/base/ref.h"

namespace engine {
namespace {

// Main thread only: pools are a per-thread stack so a worker that makes
// engine objects gets its own.
thread_local std::vector<std::vector<Ref*>> t_pools(1);

std::vector<Ref*>& current() { return t_pools.back(); }

}  // namespace

void AutoreleasePool::add(Ref* obj) {
    if (obj) current().push_back(obj);
}

void AutoreleasePool::drainCurrent() {
    // Releasing may destroy objects whose destructors autorelease others;
    // keep going until the pool is empty.
    while (!current().empty()) {
        std::vector<Ref*> batch;
        batch.swap(current());
        for (Ref* obj : batch) obj->release();
    }
}

std::size_t AutoreleasePool::pendingCount() { return current().size(); }

AutoreleasePool::PoolScope::PoolScope() { t_pools.emplace_back(); }

AutoreleasePool::PoolScope::~PoolScope() {
    drainCurrent();
    t_pools.pop_back();
}

}  // namespace engine
