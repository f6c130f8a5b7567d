#pragma once
// Our SoftwareRasterizer drawing into an RGBA32 surface of its own: kept
// offscreen (headless, tests), or shown through a window's surface by a
// plain copy of the whole frame or of the boxes that changed (no GL at
// all). The surface keeps the last frame, so frames may be drawn box by box.
//
// Lifetime: owns its surface, never the window.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/render_backend.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class SoftwareRasterizer;

class RasterBackend : public RenderBackend {
public:
    // Offscreen, widthPx × heightPx; null if the surface cannot be had.
    static std::unique_ptr<RasterBackend> createOffscreen(int widthPx, int heightPx);
    // For window, at its size in pixels (made without GPU help:
    // SDL_HINT_FRAMEBUFFER_ACCELERATION is set to 0).
    static std::unique_ptr<RasterBackend> createForWindow(SDL_Window* window);
    ~RasterBackend() override;

    int outputWidth() const override;
    int outputHeight() const override;
    bool resize(int widthPx, int heightPx) override;
    bool keepsFrame() const override { return true; }
    bool drawsAreas() const override { return true; }
    bool usesRasterizer() const override { return true; }
    bool hasWindow() const override { return window_ != nullptr; }

    void beginFrame(const Color4B& clear) override;
    void beginPartialFrame() override { ++drawnFrames_; }
    void beginArea(const Rect& area, const Color4B& clear) override;
    void setClip(const Rect* pixels) override;
    bool drawTexture(const TextureQuad& quad, const PixelMapping& map) override;
    bool drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend, const PixelMapping& map) override;
    bool fillRect(const Vec2& p0, const Vec2& p1, const Color4B& color, const BlendFunc& blend) override;
    void endFrame() override;
    void prepareTexture(const TextureQuad& quad, const PixelMapping& map) override;
    bool keepsUnderlay() const override { return true; }
    void keepUnderlay(const Rect& area) override;
    void restoreUnderlay(const Rect& area) override;
    void dropUnderlay() override;
    std::size_t underlayBytes() const override { return underlay_.size() * sizeof(std::uint32_t); }
    void present(const std::vector<Rect>* areas) override;

    Color4B readPixel(int x, int y) const override;
    bool readPixels(std::vector<std::uint8_t>& rgba) const override;

private:
    RasterBackend(SDL_Surface* surface, SDL_Window* window);
    static SDL_Surface* createSurface(int widthPx, int heightPx);

    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SoftwareRasterizer> raster_;
    std::uint64_t drawnFrames_ = 0;      // frames drawn so far (for the scaled-picture copies)
    std::vector<Vertex> pixelVertices_;  // triangles in pixels
    std::vector<SDL_Rect> sdlRects_;
    std::vector<std::uint32_t> underlay_;  // the surface's size once kept; empty otherwise
};

}  // namespace engine
