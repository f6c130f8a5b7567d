#pragma once
// Draws textured parallelograms, triangles and rectangles straight into a
// 32-bit RGBA32 SDL_Surface, on the CPU, within a clip rectangle. Everything
// here is in target pixels (y down); a pixel is drawn when its centre lies
// inside the shape (left and top edges in, right and bottom edges out), so
// shapes that share an edge neither overlap nor leave a gap.
//
// Lifetime: the surface is not owned and must outlive the rasteriser.
// Textures are read, never kept.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/render/blend_func.h"
#include "engine/render/render_backend.h"
#include "engine/render/software_rasterizer_pixels.h"

struct SDL_Surface;

namespace engine {

// Straight-alpha RGBA32 pixels, rows from the top, width × height.
struct RasterTexture {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool bilinear = true;      // else nearest
    bool opaque = false;       // every alpha is 255: blending is copying
    bool binaryAlpha = false;  // every alpha is 0 or 255: blending is copying or leaving
};

// Integer texel rectangle (origin top left).
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SoftwareRasterizer {
public:
    using BlendMode = raster::BlendMode;

    explicit SoftwareRasterizer(SDL_Surface* target);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // Later draws touch only [x, x + w) × [y, y + h), within the target.
    void setClip(int x, int y, int w, int h);
    void clearClip();

    // Every pixel of the target (the clip does not apply).
    void clear(const Color4B& color);

    // The texels src of tex on the parallelogram whose corners are where the
    // top-left, top-right and bottom-left corners of src land. Flips and
    // mirrors are just other corner orders. Texels are scaled by color.
    void drawQuad(const RasterTexture& tex, const TexelRect& src, const Vec2& topLeft, const Vec2& topRight,
                  const Vec2& bottomLeft, const Color4B& color, BlendMode mode);

    // Indexed triangles, positions in pixels, uv in 0..1 of tex; without a
    // texture the vertex colours are drawn. Triangles with a bad index or a
    // non-finite value are skipped.
    void drawTriangles(const RasterTexture* tex, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode mode);

    // The pixel rectangle [x0, x1) × [y0, y1) (fractional edges allowed).
    void fillRect(float x0, float y0, float x1, float y1, const Color4B& color, BlendMode mode);

    static BlendMode blendModeFor(const BlendFunc& blend);

private:
    struct Parallelogram;  // a shape and its affine texel mapping (see the .cpp)
    void fill(const Parallelogram& shape);
    // Two triangles (a, b, c), (a, c, d) of one colour making a parallelogram
    // with an affine uv mapping are drawn as one; false if they do not.
    bool drawAsQuad(const RasterTexture* tex, const Vertex& a, const Vertex& b, const Vertex& c,
                    const Vertex& d, BlendMode mode);
    void drawTriangle(const RasterTexture* tex, const Vertex& a, const Vertex& b, const Vertex& c,
                      BlendMode mode);
    std::uint32_t* row(int y) const;

    SDL_Surface* target_ = nullptr;
    int width_ = 0, height_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
};

}  // namespace engine
