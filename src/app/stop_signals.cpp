#include "app/stop_signals.h"

#include <SDL_hints.h>
#include <signal.h>

#include <cstring>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCount = int(sizeof kSignals / sizeof kSignals[0]);

// Written by the handler, read by the main thread's frame loop.
volatile sig_atomic_t g_requested = 0;

// The handlers found at installation, put back when the run ends.
struct sigaction g_previous[kCount];

extern "C" void onStopSignal(int signal) { g_requested = signal; }

}  // namespace

StopSignals::StopSignals() {
    // SDL would install handlers of its own with its event queue (which it
    // brings up only with a window or a sound device) unless told not to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    g_requested = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the next one acts as if we were not here
    for (int i = 0; i < kCount; ++i) {
        sigaction(kSignals[i], nullptr, &g_previous[i]);
        // An ignored signal stays ignored (nohup, a job started in the background).
        if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool StopSignals::requested() { return g_requested != 0; }

int StopSignals::signalNumber() { return int(g_requested); }
