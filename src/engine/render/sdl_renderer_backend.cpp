/*
 * Draws quads, triangles and rectangles through an SDL_Renderer, either to a window or to a
 * surface of its own. Whether surface_ or window_ is set decides how size, resizing and presenting
 * work. A frame runs from beginFrame through clips and draws to endFrame and then present.
 * drawTexture uses SDL's rectangle copies where it can and passes skewed quads on to
 * drawTriangles. Device textures belong to the renderer, so Texture2D is told to forget them
 * before a renderer is destroyed.
 */
#include "engine/render/sdl_renderer_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/texture2d.h"

namespace engine {
namespace {

// Compared with the cosine of the angle between a quad's edges: about 0.06 degrees away from a
// right angle still counts as square.
constexpr float kSkewTolerance = 1e-3f;

// Whatever is neither additive nor disabled is drawn with ordinary alpha blending.
SDL_BlendMode sdlBlend(const BlendFunc& b) {
    if (b.isAdditive()) return SDL_BLENDMODE_ADD;
    if (b == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

SDL_Surface* createSurface(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

SdlRendererBackend::SdlRendererBackend(SDL_Renderer* sdl, SDL_Surface* surface, SDL_Window* window)
    : window_(window) {
    attach(sdl, surface);
}

// Takes over the pair without freeing an earlier one; resize does that first. software_ is false
// if SDL cannot describe the renderer.
void SdlRendererBackend::attach(SDL_Renderer* sdl, SDL_Surface* surface) {
    sdl_ = sdl;
    surface_ = surface;
    SDL_RendererInfo info;
    software_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRendererBackend::~SdlRendererBackend() {
    // SDL_DestroyRenderer frees the textures made on it.
    Texture2D::forgetBackend(this);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    // Freed after the renderer, which draws into it.
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlRendererBackend> SdlRendererBackend::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const Uint32 vsyncFlag = vsync ? Uint32(SDL_RENDERER_PRESENTVSYNC) : 0u;
    Uint32 flags = SDL_RENDERER_ACCELERATED | vsyncFlag;
    // Each attempt asks for less: acceleration, then whatever driver SDL picks with the same vsync
    // choice, then plain software without vsync.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, vsyncFlag);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return nullptr;
    return std::unique_ptr<SdlRendererBackend>(new SdlRendererBackend(r, nullptr, window));
}

std::unique_ptr<SdlRendererBackend> SdlRendererBackend::createOffscreen(int widthPx, int heightPx) {
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        // The renderer does not own the surface, so it is freed here on failure and by the
        // destructor otherwise.
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRendererBackend>(new SdlRendererBackend(r, s, nullptr));
}

int SdlRendererBackend::outputWidth() const {
    if (surface_) return surface_->w;
    // Asked of SDL each time, as the window may have changed size; the result is in pixels, which
    // can differ from the window's own units.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int SdlRendererBackend::outputHeight() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

bool SdlRendererBackend::resize(int widthPx, int heightPx) {
    if (!surface_) return false;  // a window's output follows the window
    // Same size: the renderer and the textures made on it are kept.
    if (widthPx == surface_->w && heightPx == surface_->h) return true;
    // The new pair is complete before the old one is touched, so a failure leaves the backend
    // working at its old size.
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return false;
    }
    // Must come before the renderer is destroyed, which frees the textures these handles point to.
    Texture2D::forgetBackend(this);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    attach(r, s);
    return true;
}

void SdlRendererBackend::beginFrame(const Color4B& clear) {
    // A clip left over from earlier would cut off this frame's draws.
    clipped_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
}

void SdlRendererBackend::setClip(const Rect* r) {
    if (!r) {
        clipped_ = false;
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    if (r->size.width <= 0) return;  // draws are skipped while the clip is empty
    // The casts drop fractions: an origin of 10.7 starts at pixel 10 and a width of 20.9 covers
    // 20.
    const SDL_Rect c{int(r->origin.x), int(r->origin.y), int(r->size.width), int(r->size.height)};
    clipped_ = true;
    SDL_RenderSetClipRect(sdl_, &c);
}

void SdlRendererBackend::endFrame() {
    if (clipped_) {
        clipped_ = false;
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
    // SDL may hold draws back in a batch. A window's are sent by present; offscreen they are
    // flushed here so that the surface holds the finished frame.
    if (!window_) SDL_RenderFlush(sdl_);
}

// The areas are ignored and the whole frame is shown; offscreen there is nothing to do.
void SdlRendererBackend::present(const std::vector<Rect>* /*areas*/) {
    if (window_) SDL_RenderPresent(sdl_);
}

bool SdlRendererBackend::drawTexture(const TextureQuad& q, const PixelMapping& map) {
    Texture2D* texture = q.texture;
    auto* t = static_cast<SDL_Texture*>(texture->deviceCopy(this));
    if (!t) return false;
    const Transform& world = q.world;
    const float scale = map.scale;

    // The quad's edges in pixels (y down).
    const float ux = world.a * scale * q.size.width, uy = -world.b * scale * q.size.width;
    // The two edge vectors of the quad, along its width and its height. World y points up and
    // pixel y down, hence the minus signs.
    const float vx = world.c * scale * q.size.height, vy = -world.d * scale * q.size.height;
    const float lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
    // A quad squeezed to nothing has no direction to take an angle from.
    if (lu < 1e-4f || lv < 1e-4f) return false;

    // The dot product is measured against both lengths, so the test does not depend on the quad's
    // size. SDL's rectangle copies can rotate and flip but not skew.
    if (std::fabs(ux * vx + uy * vy) > kSkewTolerance * lu * lv) {
        // Skewed: two textured triangles.
        const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        float u0 = q.src.origin.x / tw, u1 = (q.src.origin.x + q.src.size.width) / tw;
        float vTop = q.src.origin.y / th, vBottom = (q.src.origin.y + q.src.size.height) / th;
        if (q.flipX) std::swap(u0, u1);
        if (q.flipY) std::swap(vTop, vBottom);
        // Corners run from the quad's origin, which is at the bottom in world space, so it takes
        // the bottom edge of the source rectangle.
        const Vertex quad[4] = {
            {world.apply({0, 0}), q.color, {u0, vBottom}},
            {world.apply({q.size.width, 0}), q.color, {u1, vBottom}},
            {world.apply({q.size.width, q.size.height}), q.color, {u1, vTop}},
            {world.apply({0, q.size.height}), q.color, {u0, vTop}},
        };
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        return drawTriangles(texture, quad, 4, idx, 6, q.blend, map);
    }

    // SDL turns the target about its centre, so the rectangle is laid unrotated around the
    // transformed centre, with the edge lengths as its size.
    const Vec2 centre = map.toPixels(world.apply({q.size.width * 0.5f, q.size.height * 0.5f}));
    // Clockwise in degrees, as SDL expects with y down: a quarter turn counter-clockwise in the
    // world has ux = 0 and uy negative, giving -90.
    const double angle = std::atan2(double(uy), double(ux)) * 180.0 / 3.14159265358979323846;
    // A mirrored mapping (positive cross product in y-down pixels) is a vertical flip.
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) ^ (q.flipY ? SDL_FLIP_VERTICAL : 0);
    // Unmirrored, ux is positive and vy negative, so the product is negative. A mirror across x
    // makes it positive with an angle of 180, and half a turn plus a vertical flip is that mirror.
    // The XOR lets a mirror and flipY cancel out.
    if (ux * vy - uy * vx > 0) flip ^= SDL_FLIP_VERTICAL;

    // In the texels held (fewer than the picture's for one held reduced).
    const double fx = double(texture->getStoredWide()) / std::max(1, texture->getPixelsWide());
    const double fy = double(texture->getStoredHigh()) / std::max(1, texture->getPixelsHigh());
    // Both edges are rounded, not the width, so neighbouring rectangles meet without a gap. For a
    // picture 100 wide held at 50, x 33 and width 34 give edges 16.5 and 33.5, rounded to 17 and
    // 34, so 17 texels.
    const int sx0 = int(std::lround(q.src.origin.x * fx)), sy0 = int(std::lround(q.src.origin.y * fy));
    const SDL_Rect s{sx0, sy0, int(std::lround((q.src.origin.x + q.src.size.width) * fx)) - sx0,
                     int(std::lround((q.src.origin.y + q.src.size.height) * fy)) - sy0};
    const SDL_FRect d{centre.x - lu * 0.5f, centre.y - lv * 0.5f, lu, lv};
    // These settings stay on the SDL texture after the draw, so each draw sets its own.
    SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
    SDL_SetTextureAlphaMod(t, q.color.a);
    SDL_SetTextureBlendMode(t, sdlBlend(q.blend));
    if (angle == 0 && flip == 0) {
        SDL_RenderCopyF(sdl_, t, &s, &d);
    } else {
        // Nearest sampling costs the software renderer less work per pixel than linear. A quad
        // that is only flipped keeps its filter.
        const bool fastRotate = software_ && angle != 0;
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (fastRotate) {
            SDL_GetTextureScaleMode(t, &mode);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        SDL_RenderCopyExF(sdl_, t, &s, &d, angle, nullptr, SDL_RendererFlip(flip));
        // Puts the texture's own filter back, or later upright draws would use nearest too.
        if (fastRotate) SDL_SetTextureScaleMode(t, mode);
    }
    return true;
}

bool SdlRendererBackend::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount, const BlendFunc& blend,
                                       const PixelMapping& map) {
    // A null texture means plain coloured triangles; SDL then blends by the renderer's draw mode
    // instead of a texture's.
    SDL_Texture* t = nullptr;
    if (texture) {
        t = static_cast<SDL_Texture*>(texture->deviceCopy(this));
        if (!t) return false;
        // Colour and alpha come from each vertex here, so the texture's own modulation, perhaps
        // left by drawTexture, is set to neutral.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    }
    // The buffer is reused from call to call, and its contents are needed only until
    // SDL_RenderGeometry returns.
    scratch_.resize(sizeof(SDL_Vertex) * std::size_t(vertexCount));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratch_.data());
    for (int i = 0; i < vertexCount; ++i) {
        const Vec2 p = map.toPixels(vertices[i].position);
        out[i].position = SDL_FPoint{p.x, p.y};
        const Color4B& c = vertices[i].color;
        out[i].color = SDL_Color{c.r, c.g, c.b, c.a};
        out[i].tex_coord = SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y};
    }
    SDL_RenderGeometry(sdl_, t, out, vertexCount, indices, indexCount);
    return true;
}

bool SdlRendererBackend::fillRect(const Vec2& p0, const Vec2& p1, const Color4B& color,
                                  const BlendFunc& blend) {
    // The corners may come in any order: (10, 40) and (30, 20) give x 10, y 20, width 20 and
    // height 20. They are already in pixels.
    const SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
    SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &r);
    return true;
}

Color4B SdlRendererBackend::readPixel(int x, int y) const {
    // Stays transparent black if the read fails. RGBA32 names the byte order in memory, so px[0]
    // is red on any machine.
    Uint8 px[4] = {0, 0, 0, 0};
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return Color4B(px[0], px[1], px[2], px[3]);
}

bool SdlRendererBackend::readPixels(std::vector<std::uint8_t>& rgba) const {
    const int w = outputWidth(), h = outputHeight();
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    // Rows are packed without padding, w * 4 bytes each. On failure rgba has still been resized.
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}

void* SdlRendererBackend::createTexture(const std::uint32_t* pixels, int width, int height, bool nearest) {
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // A texture whose pixels could not be uploaded is destroyed, so a handle returned always has
    // its contents.
    if (!updateTexture(t, pixels, width)) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

bool SdlRendererBackend::updateTexture(void* handle, const std::uint32_t* pixels, int width) {
    // Replaces the whole texture; width is also the row length of pixels, so it must match the
    // texture's width.
    return SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), nullptr, pixels, width * 4) == 0;
}

void SdlRendererBackend::setTextureFilter(void* handle, bool nearest) {
    SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(handle),
                            nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Only for handles whose renderer still lives, as destroying the renderer has already freed the
// others.
void SdlRendererBackend::destroyTexture(void* handle) {
    SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

}  // namespace engine
