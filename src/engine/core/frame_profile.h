#pragma once
// Where one frame step's time goes, for benchmarks and the headless runner:
// the phases of Director::step and, when asked for, every call the renderer
// rasterises (its texture, kind, pixels covered and time). Filled only while
// attached (Director::setFrameProfile); measuring reads a clock but never
// changes what a frame does.

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

struct FrameProfile {
    enum class DrawKind : std::uint8_t { TEXTURE, TRIANGLES, SOLID_RECT, CLEAR };
    struct Draw {
        const Texture2D* texture = nullptr;  // compared, never dereferenced later
        std::uint64_t textureVersion = 0;    // names it (versions are never shared)
        DrawKind kind = DrawKind::TEXTURE;
        float pixels = 0;  // output pixels of its box within the area drawn
        std::uint64_t ns = 0;
    };

    // Phases of the last step, nanoseconds.
    std::uint64_t queueNs = 0;    // main-thread queue and frame pollers
    std::uint64_t updateNs = 0;   // scheduler: updates and keyed schedules
    std::uint64_t actionsNs = 0;  // actions
    std::uint64_t recordNs = 0;   // visiting the scene into the draw list
    std::uint64_t rasterNs = 0;   // comparing, drawing and presenting
    std::uint64_t poolNs = 0;     // autorelease pool and what the old scene frees
    bool presented = false;
    float drawnPixels = 0;      // output pixels of the boxes redrawn
    float underlaidPixels = 0;  // of those, restored from the kept underlay
    // Each drawn call is recorded in draws while this is set.
    bool recordDraws = false;
    std::vector<Draw> draws;

    void clear();
    std::uint64_t totalNs() const { return queueNs + updateNs + actionsNs + recordNs + rasterNs + poolNs; }
    // A monotonic clock in nanoseconds (measurement only).
    static std::uint64_t now();
};

}  // namespace engine
