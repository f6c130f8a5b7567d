#pragma once
// Draws textured quads, triangles and solid rectangles given in design
// units, mapping design space to output pixels (y up → y down). A window
// renderer draws through SDL_Renderer: transforms without skew through
// SDL_RenderCopyEx, skewed ones through SDL_RenderGeometry. An offscreen
// renderer draws with the SoftwareRasterizer straight into its surface
// (GLIMMORA_SDL_SOFTWARE=1 in the environment makes it use SDL's software
// renderer instead, for comparison).
//
// Lifetime: a Renderer owns its SDL_Renderer (and, when offscreen, its
// surface). Destroying it frees the GPU copies of all textures made on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/render/blend_func.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class Image;
class SoftwareRasterizer;
class Texture2D;

// A triangle corner: position in world (design) units, colour, texture
// coordinates in 0..1 (v = 0 at the top row of the texture).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    // Hardware (or any available) renderer for a window; vsync if asked and possible.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool vsync);
    // Software renderer on an offscreen RGBA surface: no window, no display.
    static std::unique_ptr<Renderer> createOffscreen(int widthPx, int heightPx);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSDLRenderer() const { return sdl_; }
    // Drawing into an offscreen surface (no window).
    bool isOffscreen() const { return surface_ != nullptr; }
    // Output size in pixels (follows window resizes).
    int getOutputWidth() const;
    int getOutputHeight() const;
    // Design units → pixels: px = x·scale + offset.x, py = outputHeight − (y·scale + offset.y).
    void setViewport(float scale, const Vec2& offsetPx);
    float getScale() const { return scale_; }
    Vec2 toPixels(const Vec2& world) const;
    Vec2 toWorld(const Vec2& pixel) const;

    void beginFrame(const Color4B& clear);
    void endFrame();  // presents a window; offscreen: nothing more to do

    // The texture quad (0, 0)–(size) in node space, showing the texture
    // rectangle src (pixels, origin top left), placed by world.
    void drawTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                     const Color4B& color, const BlendFunc& blend, bool flipX = false, bool flipY = false);
    // Indexed triangles (indices into vertices; three per triangle).
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend);
    // A solid rectangle (0, 0)–(size) in node space.
    void drawSolidRect(const Size& size, const Transform& world, const Color4B& color,
                       const BlendFunc& blend);

    // Clipping to world rectangles; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();
    bool isClipping() const { return !clips_.empty(); }

    // Pixels of what has been drawn so far in this frame.
    Color4B readPixel(int x, int y) const;
    Image* readPixels() const;  // autoreleased, or null
    bool saveScreenshot(const std::string& path) const;

    // Draw calls since beginFrame (for benchmarks and tests).
    unsigned getDrawCalls() const { return drawCalls_; }

    static Renderer* current();  // the renderer attached to the director, or null

private:
    Renderer(SDL_Renderer* sdl, SDL_Surface* surface, SDL_Window* window);
    void applyClip();
    void rasterTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                       const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY);
    void setCurrent(bool on);
    friend class Director;

    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    float scale_ = 1;
    Vec2 offset_;
    std::vector<Rect> clips_;  // in pixels (y down), already intersected
    unsigned drawCalls_ = 0;
    int outH_ = 0;
    // SDL's software renderer: rotated copies are drawn with nearest sampling,
    // since its smooth rotation costs about three times as much per quad.
    bool software_ = false;
    std::vector<unsigned char> scratch_;  // vertex conversion buffer
    // Offscreen drawing into surface_, unless SDL's software renderer is asked for.
    std::unique_ptr<SoftwareRasterizer> raster_;
    std::vector<Vertex> pixelVertices_;  // triangles in pixels for raster_
};

}  // namespace engine
