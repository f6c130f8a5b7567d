#pragma once
// SDL_Renderer drawing: for a window, accelerated where SDL can (the GPU
// path); offscreen, SDL's software renderer on an RGBA32 surface of its own
// (for comparison with our rasteriser). Transforms without skew go through
// SDL_RenderCopyEx, skewed ones through SDL_RenderGeometry. Textures are
// uploaded to the renderer at their first use on it.
//
// Lifetime: owns its SDL_Renderer and surface, never the window;
// destroying it frees the copies of all textures made on it.

#include <memory>
#include <vector>

#include "engine/render/render_backend.h"

struct SDL_Surface;
struct SDL_Window;

namespace engine {

class SdlRendererBackend : public RenderBackend {
public:
    // For window; vsync if asked and possible. The window should have been
    // made with SDL_WINDOW_OPENGL, or SDL makes it again.
    static std::unique_ptr<SdlRendererBackend> createForWindow(SDL_Window* window, bool vsync);
    // SDL's software renderer on an offscreen surface.
    static std::unique_ptr<SdlRendererBackend> createOffscreen(int widthPx, int heightPx);
    ~SdlRendererBackend() override;

    int outputWidth() const override;
    int outputHeight() const override;
    bool resize(int widthPx, int heightPx) override;
    bool keepsFrame() const override { return surface_ != nullptr; }
    bool hasWindow() const override { return window_ != nullptr; }

    void beginFrame(const Color4B& clear) override;
    void setClip(const Rect* pixels) override;
    bool drawTexture(const TextureQuad& quad, const PixelMapping& map) override;
    bool drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend, const PixelMapping& map) override;
    bool fillRect(const Vec2& p0, const Vec2& p1, const Color4B& color, const BlendFunc& blend) override;
    void endFrame() override;
    void present(const std::vector<Rect>* areas) override;

    Color4B readPixel(int x, int y) const override;
    bool readPixels(std::vector<std::uint8_t>& rgba) const override;

    void* createTexture(const std::uint32_t* pixels, int width, int height, bool nearest) override;
    bool updateTexture(void* handle, const std::uint32_t* pixels, int width) override;
    void setTextureFilter(void* handle, bool nearest) override;
    void destroyTexture(void* handle) override;

    SDL_Renderer* sdlRenderer() const override { return sdl_; }

private:
    SdlRendererBackend(SDL_Renderer* sdl, SDL_Surface* surface, SDL_Window* window);
    void attach(SDL_Renderer* sdl, SDL_Surface* surface);

    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    SDL_Window* window_ = nullptr;
    bool clipped_ = false;
    // SDL's software renderer: rotated copies are drawn with nearest sampling,
    // since its smooth rotation costs about three times as much per quad.
    bool software_ = false;
    std::vector<unsigned char> scratch_;  // vertex conversion buffer
};

}  // namespace engine
