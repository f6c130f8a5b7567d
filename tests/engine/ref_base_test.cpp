/*
 * Checks exact reference counts, releases that wait for a pool to drain, and closures posted from
 * several threads. Probe's destructor sets a flag outside the object, so the flag must outlive it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"

namespace engine {
namespace {

struct Probe : Ref {
    explicit Probe(bool* destroyed) : destroyed(destroyed) {}
    ~Probe() override { *destroyed = true; }
    bool* destroyed;
};

TEST(RefBase, CountsAreExactAndAutoreleaseDefersRelease) {
    bool destroyed = false;
    const auto before = Ref::liveObjects();
    auto* p = new Probe(&destroyed);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p->autorelease();
    // The count stays at 2 because autorelease adds no reference; it leaves one for the drain to
    // release.
    EXPECT_EQ(p->getReferenceCount(), 2u);
    AutoreleasePool::drainCurrent();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_FALSE(destroyed);
    p->release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST(RefBase, PoolScopeDrainsOnExit) {
    bool destroyed = false;
    {
        AutoreleasePool::PoolScope scope;
        (new Probe(&destroyed))->autorelease();
        EXPECT_EQ(AutoreleasePool::pendingCount(), 1u);
    }
    EXPECT_TRUE(destroyed);
}

TEST(RefBase, MainThreadQueueKeepsOrderPerThread) {
    auto& q = MainThreadQueue::getInstance();
    // Empties the shared queue first, so the later count of 4 * 500 = 2000 covers this test alone.
    q.drain();
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &q, &seen] {
            // The closures run in drain() after the joins, so seen needs no lock.
            for (int i = 0; i < 500; ++i) q.post([t, i, &seen] { seen[t].push_back(i); });
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(q.drain(), 2000u);
    for (const auto& v : seen) {
        ASSERT_EQ(v.size(), 500u);
        for (int i = 0; i < 500; ++i) EXPECT_EQ(v[i], i);
    }
}

}  // namespace
}  // namespace engine
