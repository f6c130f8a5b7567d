#pragma once
// What puts pixels somewhere for the Renderer: the Renderer keeps the draw
// list, the change tracking, the clip stack and the present decisions, and
// hands each frame to one back end, chosen when the renderer is made:
// - RasterBackend: our SoftwareRasterizer into a surface of its own, shown
//   through a window surface or kept offscreen;
// - SdlRendererBackend: SDL_Renderer (the GPU window; offscreen, SDL's
//   software renderer for comparison).
//
// A frame is beginFrame (whole) or beginPartialFrame followed by one
// beginArea per box, then draws, endFrame, and present for a window. Clip
// rectangles arrive in output pixels, whole and already intersected; the
// Renderer skips draws while its clip is empty.
//
// Texture copies: a back end that draws from a copy of its own (GPU memory)
// makes it through createTexture when Texture2D::deviceCopy first asks, and
// frees it in destroyTexture; one that draws from the CPU pixels makes none.
// A back end being destroyed calls Texture2D::forgetBackend(this) first.

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/render/blend_func.h"

struct SDL_Renderer;

namespace engine {

class Texture2D;

// A triangle corner: position in world (design) units, colour, texture
// coordinates in 0..1 (v = 0 at the top row of the texture).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

// Design units → output pixels (y down): px = x·scale + offset.x,
// py = outputHeight − (y·scale + offset.y).
struct PixelMapping {
    float scale = 1;
    Vec2 offset;
    int outputHeight = 0;
    Vec2 toPixels(const Vec2& w) const {
        return {w.x * scale + offset.x, float(outputHeight) - (w.y * scale + offset.y)};
    }
};

// One texture quad: (0, 0)–(size) in node space placed by world, showing
// the texel rectangle src (origin top left).
struct TextureQuad {
    Texture2D* texture = nullptr;
    Rect src;
    Size size;
    Transform world;
    Color4B color;
    BlendFunc blend;
    bool flipX = false, flipY = false;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    // A new output size; false (size kept) where the output follows its
    // window by itself or the size cannot be had.
    virtual bool resize(int widthPx, int heightPx) = 0;
    // What was drawn stays readable and showable after present (a surface of its own).
    virtual bool keepsFrame() const = 0;
    // Frames may be drawn box by box over the last one (beginPartialFrame, beginArea).
    virtual bool drawsAreas() const { return false; }
    // Our rasteriser draws the frames.
    virtual bool usesRasterizer() const { return false; }
    // Shows its frames in a window.
    virtual bool hasWindow() const = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void beginPartialFrame() {}
    // Fills area with clear (replacing what is there) and clips later draws to it.
    virtual void beginArea(const Rect& /*area*/, const Color4B& /*clear*/) {}
    // null: no clip.
    virtual void setClip(const Rect* pixels) = 0;
    // Each returns whether it drew (for the draw call count).
    virtual bool drawTexture(const TextureQuad& quad, const PixelMapping& map) = 0;
    virtual bool drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, const BlendFunc& blend,
                               const PixelMapping& map) = 0;
    // The pixel rectangle between two corners (in any order).
    virtual bool fillRect(const Vec2& p0, const Vec2& p1, const Color4B& color, const BlendFunc& blend) = 0;
    // Drawing of this frame is done (the clip is reset).
    virtual void endFrame() = 0;
    // Gets ready (off the frame where it can) what drawing quad will need
    // the first time: the scaled copy of a large picture.
    virtual void prepareTexture(const TextureQuad& /*quad*/, const PixelMapping& /*map*/) {}
    // A copy of pixels beside the frame (the renderer's underlay, see
    // underlay_cache.h): keepUnderlay copies area of the frame into it,
    // restoreUnderlay copies it back into the frame and clips later draws to
    // area; dropUnderlay frees it. Areas are whole pixels within the output.
    virtual bool keepsUnderlay() const { return false; }
    virtual void keepUnderlay(const Rect& /*area*/) {}
    virtual void restoreUnderlay(const Rect& /*area*/) {}
    virtual void dropUnderlay() {}
    // Bytes the underlay holds now.
    virtual std::size_t underlayBytes() const { return 0; }
    // Shows the frame in the window: whole, or only the given boxes (whole
    // pixels) of a frame kept by the back end. Nothing offscreen.
    virtual void present(const std::vector<Rect>* areas) = 0;

    // Pixels drawn so far (y down); out of the output: transparent black.
    virtual Color4B readPixel(int x, int y) const = 0;
    // Straight RGBA rows of the whole output; false if they cannot be read.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba) const = 0;

    // Texture copies of the back end's own (see above); handles are opaque.
    virtual void* createTexture(const std::uint32_t* /*pixels*/, int /*width*/, int /*height*/,
                                bool /*nearest*/) {
        return nullptr;
    }
    virtual bool updateTexture(void* /*handle*/, const std::uint32_t* /*pixels*/, int /*width*/) {
        return false;
    }
    virtual void setTextureFilter(void* /*handle*/, bool /*nearest*/) {}
    virtual void destroyTexture(void* /*handle*/) {}

    // The SDL_Renderer drawing, if any (for benchmarks against raw SDL).
    virtual SDL_Renderer* sdlRenderer() const { return nullptr; }
};

}  // namespace engine
