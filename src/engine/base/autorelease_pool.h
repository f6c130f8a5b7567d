#pragma once
// Pools of objects whose release is deferred to the end of the frame.
// The director drains the outermost pool after every frame step; a scope that
// makes many temporaries may push a pool of its own with PoolScope.

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // Adds one pending release of obj to the innermost pool.
    static void add(Ref* obj);
    // Releases everything the innermost pool holds (objects added while
    // draining are released too).
    static void drainCurrent();
    // Pending releases in the innermost pool.
    static std::size_t pendingCount();

    // Pushes a pool for the lifetime of the scope, drained on exit.
    class PoolScope {
    public:
        PoolScope();
        ~PoolScope();
        PoolScope(const PoolScope&) = delete;
        PoolScope& operator=(const PoolScope&) = delete;
    };
};

}  // namespace engine
