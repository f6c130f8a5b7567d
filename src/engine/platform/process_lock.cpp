#include "engine/platform/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

[[maybe_unused]] long readPid(int fd) {  // unused where locks are unsupported (the browser)
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid : 0;
}

}  // namespace

ProcessLock::Result ProcessLock::acquire(const std::string& path) {
    release();
    holderPid_ = 0;
#if defined(__EMSCRIPTEN__)
    (void)path;
    return Result::Unsupported;  // one page, one process
#else
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left read-only still locks: flock needs no write access.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result::Unsupported;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool other = errno == EWOULDBLOCK;
        if (other) holderPid_ = readPid(fd);
        ::close(fd);
        return other ? Result::HeldByOther : Result::Unsupported;
    }
    fd_ = fd;
    // Who holds it, for the other process's message; a full disk may refuse
    // the few bytes, which costs only that.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
    return Result::Held;
#endif
}

void ProcessLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace engine
