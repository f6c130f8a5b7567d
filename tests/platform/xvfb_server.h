/*
 * Starts an X server as a child process and blocks until it reports its display number through a
 * pipe. The destructor terminates and reaps that child.
 */
#pragma once
// An X server of the test's own (Xvfb, on a free display number it picks),
// stopped with the object. display() is "" where Xvfb is missing.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class XvfbServer {
public:
    explicit XvfbServer(const char* screen = "1024x768x24") {
        const char* xvfb = "/usr/bin/Xvfb";
        if (::access(xvfb, X_OK) != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // The pipe's write end stays open across execl, so the server only needs its number as
            // text.
            const std::string fd = std::to_string(fds[1]);
            ::execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // With the parent's write end closed, a child that exits early ends the loop by end of
        // file; "99\n" gives ":99".
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

private:
    // Stays -1 when nothing was started; kill(-1) would signal every process it may, hence the
    // destructor's check.
    pid_t pid_ = -1;
    std::string display_;
};
