#pragma once
// Internal to the store: an advisory lock (flock) on a small file beside the
// store, held from open to close, so that a second game on the same data
// folder knows it is not alone. The lock dies with its process, however it
// ends; the file itself is left in place (removing it would let two
// processes lock two different files of the same name).

#include <string>

namespace engine {

class ProcessLock {
public:
    enum class Result {
        Held,         // ours until release()
        HeldByOther,  // another process holds it: holderPid() says which, when it wrote its id
        Unsupported,  // no lock can be taken here (no file can be made, or the file system has no locks)
    };

    ProcessLock() = default;
    ~ProcessLock() { release(); }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock on `path` (created when missing) without waiting.
    Result acquire(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }
    // The process id the holder wrote into the file; 0 when unknown.
    long holderPid() const { return holderPid_; }

private:
    int fd_ = -1;
    long holderPid_ = 0;
};

}  // namespace engine
