#pragma once
// Faults for the store tests: a small tmpfs (full disk, read-only mount) and
// a second process holding the store's lock until it is told to let go.

#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

// A tmpfs of the given size on a fresh directory; needs root (mounted() is
// false otherwise, with why()).
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& size) {
        const std::string options = "size=" + size + ",mode=0777";
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = std::strerror(errno);
        }
    }
    ~TmpfsMount() {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string file(const std::string& name) const { return dir_.file(name); }
    bool remountReadOnly() {
        return mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    bool remountWritable() { return mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT, nullptr) == 0; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// Writes zeros into `path` until the disk says it is full.
inline void fillDisk(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(4096, 0);
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
}

// A child process that opens the store file and holds its write lock
// (BEGIN IMMEDIATE with one row written), or with `exclusive` every lock, until
// release(), then commits and exits.
class LockHolder {
public:
    LockHolder(const std::string& path, bool exclusive = false) {
        signal(SIGPIPE, SIG_IGN);  // a child that failed early must not take the test with it
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(go[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
            const char* sql = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                          " INSERT OR REPLACE INTO kv VALUES ('child', 1);"
                                        : "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('child', 1);";
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(4);
            if (read(go[0], &c, 1) != 1) _exit(5);
            int rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(rc == SQLITE_OK ? 0 : 6);
        }
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        char c;
        holding_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool holding() const { return holding_; }
    // Lets the child commit and waits for it; its exit code (0: committed).
    int release() {
        if (pid_ <= 0) return -1;
        char c = 'g';
        (void)!write(go_, &c, 1);
        close(go_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool holding_ = false;
    int exitCode_ = -1;
};
