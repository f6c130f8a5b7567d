// What one sleep between frames costs on this machine, apart from any game:
// the same small piece of work (reading a working set the size of a light
// frame's) timed back to back and with a 15 ms sleep before each round, as a
// window's frame loop sleeps to its next frame. The difference is CPU the
// process pays for waking (caches and predictors gone cold, the wake-up
// itself), which a window at 60 frames a second pays and a headless run
// drawing back to back does not.
//
//   bench_platform_wake_cost [KIB...]     (default: 64 256 1024)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU microseconds per round of reading the set four times.
double perRound(std::vector<unsigned char>& set, bool sleepFirst) {
    constexpr int kRounds = 600;
    volatile unsigned sum = 0;
    const double start = cpuSeconds();
    for (int i = 0; i < kRounds; ++i) {
        if (sleepFirst) {
            const timespec gap{0, 15'000'000};
            nanosleep(&gap, nullptr);
        }
        for (int pass = 0; pass < 4; ++pass)
            for (std::size_t j = 0; j < set.size(); j += 16) sum = sum + set[j] * unsigned(pass);
    }
    return (cpuSeconds() - start) / kRounds * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {64, 256, 1024};
    std::printf("%10s %16s %16s %12s\n", "set KiB", "back to back us", "after a sleep us", "wake us");
    for (long kib : sizes) {
        if (kib <= 0) continue;
        std::vector<unsigned char> set(std::size_t(kib) * 1024, 1);
        perRound(set, false);  // warm
        const double hot = perRound(set, false), woken = perRound(set, true);
        std::printf("%10ld %16.1f %16.1f %12.1f\n", kib, hot, woken, woken - hot);
    }
    return 0;
}
