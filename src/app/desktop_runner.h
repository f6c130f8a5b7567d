#pragma once
// Sets the engine up from the options and runs the frame loop, in a window
// or headless. Returns the process exit code.

#include "app/command_line.h"

namespace app {

int runDesktop(const Options& options);

// Start-up shared with the web runner: the data and content folders, the
// seed and headless flag; then the design size, frame interval and first scene.
void configureEngine(const Options& options);
void startScenes(const Options& options);

// Longest side of the headless surface in pixels: a 16384 × 16384 frame
// would take a gigabyte for the surface alone.
inline constexpr int kMaxHeadlessSide = 4096;

struct PixelSize {
    int width = 0, height = 0;
};
// widthPx × heightPx scaled (up or down, shape kept) to the largest size
// that fits boxW × boxH.
PixelSize fitShape(int widthPx, int heightPx, int boxW, int boxH);

// The asked size, scaled down (shape kept) so no side exceeds kMaxHeadlessSide.
PixelSize headlessSurfaceSize(int widthPx, int heightPx);

}  // namespace app
