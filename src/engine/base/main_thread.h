#pragma once
// The engine's scene graph, scheduler, texture cache, main-thread queue and
// sound playback belong to the main thread. In builds without NDEBUG (or with
// GLIMMORA_MAIN_THREAD_CHECKS defined) their entry points check that they are
// called from it and report the name of the one that was not; release builds
// compile the check away.
//
// The main thread is the one that made the Director, or else the first to
// ask.

namespace engine {

// Called with the entry point's name when it runs off the main thread.
using OffMainThreadReport = void (*)(const char* where);

// Records the calling thread as the main one (the Director does, when made).
void recordMainThread();
bool onMainThread();
// The report, by default one stderr line and an abort; null restores it.
// Tests count reports with their own.
void setOffMainThreadReport(OffMainThreadReport report);
// Whether the engine library itself was built with the checks.
bool mainThreadChecksBuiltIn();
// Reports where unless on the main thread; always checks.
void checkMainThread(const char* where);

inline void assertMainThread([[maybe_unused]] const char* where) {
#if !defined(NDEBUG) || defined(GLIMMORA_MAIN_THREAD_CHECKS)
    checkMainThread(where);
#endif
}

}  // namespace engine
