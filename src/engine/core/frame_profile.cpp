/*
 * Resets the per-step measurements and reads the steady clock they are taken with.
 */
#include "engine/core/frame_profile.h"

#include <chrono>

namespace engine {

// recordDraws is left alone: it is the caller's setting, not a result.
void FrameProfile::clear() {
    queueNs = updateNs = actionsNs = recordNs = rasterNs = poolNs = 0;
    presented = false;
    drawnPixels = 0;
    underlaidPixels = 0;
    draws.clear();
}

std::uint64_t FrameProfile::now() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

}  // namespace engine
