#pragma once
// Intrusive reference counting for engine objects.
//
// Lifetime: an object starts with a count of 1, owned by whoever called new.
// create(...) factories hand it to the current autorelease pool, which drops
// that reference when it is drained at the end of the frame; a parent node
// retains its children. The count is atomic so other threads may read it
// (the game uses "count == 1" as a sign that only one holder is left).

#include <atomic>
#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Hands one reference to the current autorelease pool. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return count_.load(std::memory_order_acquire); }

    // Number of Ref objects alive in the process (for leak checks in tests).
    static std::int64_t liveObjects();

protected:
    Ref();

private:
    std::atomic<unsigned> count_{1};
};

// Retains a new value, releases the old one. Either may be null.
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
