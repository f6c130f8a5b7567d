// friends-server [--port N] [--host ADDR] [--friends N] [--page-size N] [--folder DIR]
// Serves friend pages, avatars and invitations until interrupted; prints
// the address to give the game as --friends-url.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "friends_server.h"

namespace {

// sig_atomic_t is the integer type a signal handler may write, and volatile keeps the wait loop in
// main() rereading it. The handler sets the flag and nothing else; the shutdown itself runs on the
// main thread.
volatile std::sig_atomic_t interrupted = 0;
void onSignal(int) { interrupted = 1; }

const char* const kUsage =
    "usage: friends-server [--port N] [--host ADDR] [--friends N] [--page-size N] [--folder DIR]\n"
    "  --port N       port to listen on (default 8088; 0 picks a free one)\n"
    "  --host ADDR    address to listen on (default 127.0.0.1)\n"
    "  --friends N    number of generated friends (default 120)\n"
    "  --page-size N  friends per page (default 50)\n"
    "  --folder DIR   friends.txt (id<TAB>name lines) and avatars DIR/ID.png; the folder\n"
    "                 must hold a readable friends.txt\n"
    "Request bodies over 64 KiB are refused, and a connection silent for 2 s is dropped.\n";

// Accepts a whole decimal number from low to high. An empty text or trailing characters, as in
// "80x", fail, and out then keeps its old value.
bool number(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    friends_server::Options options;
    options.port = 8088;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Stays null for the last argument, so an option missing its value falls through to the
        // final else and is reported.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port" && value) {
            ok = number(value, 0, 65535, options.port), ++i;
        } else if (arg == "--host" && value) {
            options.host = value, ++i;
        } else if (arg == "--friends" && value) {
            ok = number(value, 0, 100000, options.friends), ++i;
        } else if (arg == "--page-size" && value) {
            ok = number(value, 1, 1000, options.pageSize), ++i;
        } else if (arg == "--folder" && value) {
            options.folder = value, ++i;
        } else {
            ok = false;
        }
        // Exit status 2 stands for bad arguments, 1 for a failed start.
        if (!ok) {
            std::fprintf(stderr, "friends-server: bad argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    friends_server::FriendsServer server(options);
    // Checked ahead of start(), which also returns false for this error; the message would then
    // wrongly blame the port.
    if (!server.error().empty()) {
        std::fprintf(stderr, "friends-server: %s\n", server.error().c_str());
        return 1;
    }
    if (!server.start()) {
        std::fprintf(stderr, "friends-server: cannot listen on %s:%d (in use? try --port 0)\n",
                     options.host.c_str(), options.port);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("friends-server: %zu friends; start the game with --friends-url %s\n",
                server.friendList().size(), server.root().c_str());
    // Output to a pipe is buffered, so without the flush a script waiting for the address could
    // see nothing while the server runs.
    std::fflush(stdout);
    while (!interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
