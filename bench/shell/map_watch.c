/* Prints the wall-clock time (ns since the epoch) at which the first
 * top-level window is mapped on the X display, then exits. "ready" goes to
 * stderr once it listens, so a caller can start the program it times. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "map_watch: no display\n");
        return 1;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    fprintf(stderr, "ready\n");
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            struct timespec t;
            clock_gettime(CLOCK_REALTIME, &t);
            printf("%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
            return 0;
        }
    }
}
