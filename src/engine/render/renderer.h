#pragma once
// Draws textured quads, triangles and solid rectangles given in design
// units, mapping design space to output pixels (y up → y down), through one
// back end chosen when the renderer is made (render_backend.h):
// - GPU window: SDL_Renderer (SdlRendererBackend);
// - software window: our SoftwareRasterizer into a surface of the window's
//   size, shown by copying it to the window surface (RasterBackend);
// - offscreen: our SoftwareRasterizer into an RGBA surface
//   (GLIMMORA_SDL_SOFTWARE=1 in the environment makes it SDL's software
//   renderer instead, for comparison).
// The Renderer itself holds what every back end shares: the viewport, the
// clip stack, the draw list and the decision what to draw and present.
//
// Frames are drawn immediately (beginFrame … endFrame) or change-tracked
// (beginRecording … finishRecording): the frame step records the calls and
// draws and presents them only when they differ from the frame last shown.
// A back end that keeps its frame (our rasteriser) then redraws, and a
// software window shows, only the few boxes where the calls differ.
//
// Lifetime: a Renderer owns its back end, never the window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/render/blend_func.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"
#include "engine/render/underlay_cache.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

struct FrameProfile;
class Image;
class Texture2D;

class Renderer {
public:
    // Tracked frames the kept underlay may go undrawn from before it is given back.
    static constexpr int kUnderlayIdleFrames = 120;
    // SDL_Renderer (accelerated if possible) for a window; vsync if asked and
    // possible. The window should have been made with SDL_WINDOW_OPENGL, or
    // SDL makes it again.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool vsync);
    // Our rasteriser for a window, shown through the window surface (made
    // without GPU help: SDL_HINT_FRAMEBUFFER_ACCELERATION is set to 0).
    static std::unique_ptr<Renderer> createSoftwareForWindow(SDL_Window* window);
    // Software renderer on an offscreen RGBA surface: no window, no display.
    static std::unique_ptr<Renderer> createOffscreen(int widthPx, int heightPx);
    // Over a back end of the caller's (null: none).
    static std::unique_ptr<Renderer> createWithBackend(std::unique_ptr<RenderBackend> backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The SDL_Renderer drawing, if the back end is one (null otherwise).
    SDL_Renderer* getSDLRenderer() const { return backend_->sdlRenderer(); }
    RenderBackend& backend() const { return *backend_; }
    // Drawing into an offscreen surface (no window).
    bool isOffscreen() const { return !backend_->hasWindow(); }
    // Our rasteriser draws the frames (offscreen or software window).
    bool usesRasterizer() const { return backend_->usesRasterizer(); }
    // What the frame shows stays readable after it is presented (a surface of our own).
    bool keepsFrame() const { return backend_->keepsFrame(); }
    // Output size in pixels (a GPU window's follows the window by itself).
    int getOutputWidth() const;
    int getOutputHeight() const;
    // A new output size for a renderer drawing into its own surface
    // (offscreen, software window); the next tracked frame is drawn in full.
    // False (size kept) for a GPU window or a size that cannot be had.
    bool resizeOutput(int widthPx, int heightPx);
    // Design units → pixels: px = x·scale + offset.x, py = outputHeight − (y·scale + offset.y).
    void setViewport(float scale, const Vec2& offsetPx);
    float getScale() const { return scale_; }
    Vec2 toPixels(const Vec2& world) const;
    Vec2 toWorld(const Vec2& pixel) const;

    void beginFrame(const Color4B& clear);
    void endFrame();  // presents a window; offscreen: nothing more to do

    // Change-tracked frame: draws between the two calls are only recorded.
    // finishRecording draws and presents them when they, the clear colour or
    // the viewport differ from the frame last shown, or after invalidate().
    // Returns whether it presented.
    void beginRecording();
    bool finishRecording(const Color4B& clear);
    bool isRecording() const { return recording_; }
    // Output pixels the last presented tracked frame drew (y down): the
    // boxes, and the rectangle around them.
    const std::vector<Rect>& getLastDrawnAreas() const { return areas_; }
    const Rect& getLastDrawnArea() const { return lastArea_; }
    // The next tracked frame is drawn and presented (window exposed, resized).
    void invalidate() { forceNext_ = true; }
    // The next tracked frame is a new scene's first: what its calls need
    // the first time (scaled copies, both roundings) is got ready before
    // it is drawn, so the frames after it only draw.
    void prepareNextFrame() { prepareNext_ = true; }
    bool redrawPending() const { return forceNext_; }
    // Draws the last shown frame again without presenting it (a window's
    // buffer is undefined after a present); textures gone since are skipped.
    void redrawLastFrame();
    // Shows the last shown frame again (a window exposed while the loop is stopped).
    void presentLastFrame();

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
    // Tracked frames note their redrawn pixels, and each call drawn when
    // profile->recordDraws, into profile (null: nothing is measured).
    void setProfile(FrameProfile* profile) { profile_ = profile; }

    static Renderer* current();  // the renderer attached to the director, or null

private:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    // The part of the output a change in box touches (whole pixels, within the output).
    Rect outputArea(const PixelBox& box) const;
    // Draws list; given an area (a back end that draws areas only), just
    // inside it, and only the calls whose bounds meet it.
    void drawList(const DrawList& list, const Color4B& clear, bool skipGoneTextures,
                  const Rect* area = nullptr, const std::vector<PixelBox>* bounds = nullptr);
    // Calls [from, to) of list, within the area begun (if any).
    void drawCalls(const DrawList& list, std::size_t from, std::size_t to, bool skipGoneTextures,
                   const Rect* area, const std::vector<PixelBox>* bounds);
    // area of the shown frame over the underlay, grown to whole tiles: its
    // fresh tiles restored from the underlay, its stale ones drawn below
    // the depth and kept, then the calls above drawn. Returns the box.
    Rect drawUnderlaid(const Rect& area, const Color4B& clear);
    // One call of list, as drawList draws it.
    void drawCommand(const DrawList& list, const DrawCommand& c);
    // drawCommand, timed into profile_.
    void drawCommandProfiled(const DrawList& list, const DrawCommand& c, const Rect& area);
    void applyClip();
    PixelMapping mapping() const { return PixelMapping{scale_, offset_, outH_}; }
    void setCurrent(bool on);
    friend class Director;

    std::unique_ptr<RenderBackend> backend_;
    // Change tracking: the frame being recorded and the one last shown.
    bool recording_ = false;
    DrawList recorded_;
    DrawList shown_;
    bool shownValid_ = false;
    bool forceNext_ = true;
    bool prepareNext_ = false;
    Color4B shownClear_;
    float shownScale_ = 0;
    Vec2 shownOffset_;
    int shownW_ = 0, shownH_ = 0;
    float scale_ = 1;
    Vec2 offset_;
    std::vector<Rect> clips_;  // in pixels (y down), already intersected
    Rect lastArea_;
    std::vector<PixelBox> damage_;      // scratch of finishRecording
    std::vector<PixelBox> callBounds_;  // of shown_, for partial redraws
    // The frame below the calls that change most, kept by the back end.
    UnderlayCache underlay_;
    DrawList::DamageDetail damageDetail_;        // scratch of finishRecording
    std::vector<Rect> staleRects_, freshRects_;  // scratch of drawUnderlaid
    std::uint64_t underlayGeneration_ = 0;       // ScaledPicture::generation() the underlay was drawn with
    int underlayIdleFrames_ = 0;                 // tracked frames since the underlay was last drawn from
    std::vector<Rect> areas_;
    bool hasFrameArea_ = false;  // a partial frame: everything is clipped to frameArea_
    Rect frameArea_;
    unsigned drawCalls_ = 0;
    int outH_ = 0;
    FrameProfile* profile_ = nullptr;
};

}  // namespace engine
