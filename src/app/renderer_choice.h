#pragma once
// Which renderer draws the window. SDL's accelerated renderer is only worth
// its cost on a real GPU: on a software GL (Mesa's llvmpipe, say, under Xvfb
// or on a machine without a GPU driver) it spends several times our own
// rasteriser's CPU per frame and loads a large GL stack. `auto` picks the GPU
// path only where the display offers hardware GL, our rasteriser elsewhere.
// The choice is made before the window exists, so the window is created
// once, with the flags its renderer needs.

#include <string>

namespace app {

enum class RendererRequest { AUTO, GPU, SOFTWARE };
enum class RendererKind { GPU, SOFTWARE };

// What is known about GL on this display, without loading GL.
struct GlFacts {
    bool softwareForced = false;  // LIBGL_ALWAYS_SOFTWARE or GALLIUM_DRIVER names a software driver
    bool hardwareGl = false;      // the display offers direct rendering on a GPU (X11: DRI3, DRI2 or NV-GLX)
    bool glRenderDriver = false;  // SDL has an OpenGL or OpenGL ES render driver at all
};

RendererKind chooseRenderer(RendererRequest request, const GlFacts& facts);
// Looks at the environment, the video driver SDL started with and the display.
GlFacts probeGl();
// What is chosen and why, e.g. "software (the display offers no hardware GL)".
std::string describeChoice(RendererRequest request, const GlFacts& facts);
const char* rendererKindName(RendererKind kind);

}  // namespace app
