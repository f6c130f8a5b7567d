#include "engine/render/raster_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/canvas_present.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

constexpr float kSkewTolerance = 1e-3f;

}  // namespace

RasterBackend::RasterBackend(SDL_Surface* surface, SDL_Window* window)
    : surface_(surface), window_(window), raster_(std::make_unique<SoftwareRasterizer>(surface)) {}

RasterBackend::~RasterBackend() {
    raster_.reset();
    Texture2D::forgetBackend(this);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* RasterBackend::createSurface(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    // Shown by a plain copy, not blended onto the window.
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

std::unique_ptr<RasterBackend> RasterBackend::createOffscreen(int widthPx, int heightPx) {
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return nullptr;
    return std::unique_ptr<RasterBackend>(new RasterBackend(s, nullptr));
}

std::unique_ptr<RasterBackend> RasterBackend::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    // The window surface must be a plain X11/Wayland buffer: left to itself
    // SDL would draw it through an OpenGL texture, GL stack and all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
#ifndef __EMSCRIPTEN__  // the browser shows the surface in its canvas (present)
    if (!SDL_GetWindowSurface(window)) return nullptr;
#endif
    SDL_Surface* s = createSurface(std::max(1, w), std::max(1, h));
    if (!s) return nullptr;
    return std::unique_ptr<RasterBackend>(new RasterBackend(s, window));
}

int RasterBackend::outputWidth() const { return surface_->w; }
int RasterBackend::outputHeight() const { return surface_->h; }

bool RasterBackend::resize(int widthPx, int heightPx) {
    if (widthPx == surface_->w && heightPx == surface_->h) return true;
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return false;
    raster_.reset();
    SDL_FreeSurface(surface_);
    surface_ = s;
    raster_ = std::make_unique<SoftwareRasterizer>(surface_);
    dropUnderlay();
    Texture2D::forgetScaledCopies();  // made for sizes the new output no longer draws
    return true;
}

void RasterBackend::beginFrame(const Color4B& clear) {
    ++drawnFrames_;
    raster_->clearClip();
    raster_->clear(clear);
}

void RasterBackend::beginArea(const Rect& area, const Color4B& clear) {
    setClip(&area);
    raster_->fillRect(area.getMinX(), area.getMinY(), area.getMaxX(), area.getMaxY(), clear,
                      SoftwareRasterizer::BlendMode::COPY);
}

void RasterBackend::setClip(const Rect* r) {
    if (!r) {
        raster_->clearClip();
        return;
    }
    raster_->setClip(int(r->origin.x), int(r->origin.y), int(r->size.width), int(r->size.height));
}

void RasterBackend::endFrame() { raster_->clearClip(); }

namespace {

// Copies the pixel rectangle area between the surface and a buffer of its
// size (rows w pixels apart), one way or the other.
template <bool ToSurface>
void copyArea(SDL_Surface* surface, std::uint32_t* buffer, const Rect& area) {
    const int x0 = std::max(0, int(area.origin.x)), y0 = std::max(0, int(area.origin.y));
    const int x1 = std::min(surface->w, int(area.getMaxX())), y1 = std::min(surface->h, int(area.getMaxY()));
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = std::size_t(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
        auto* frame = static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch + x0 * 4;
        std::uint32_t* kept = buffer + std::size_t(y) * std::size_t(surface->w) + std::size_t(x0);
        if (ToSurface)
            std::memcpy(frame, kept, bytes);
        else
            std::memcpy(kept, frame, bytes);
    }
}

}  // namespace

void RasterBackend::keepUnderlay(const Rect& area) {
    underlay_.resize(std::size_t(surface_->w) * std::size_t(surface_->h));
    copyArea<false>(surface_, underlay_.data(), area);
}

void RasterBackend::restoreUnderlay(const Rect& area) {
    setClip(&area);
    if (underlay_.size() == std::size_t(surface_->w) * std::size_t(surface_->h))
        copyArea<true>(surface_, underlay_.data(), area);
}

void RasterBackend::dropUnderlay() {
    underlay_.clear();
    underlay_.shrink_to_fit();
}

void RasterBackend::present(const std::vector<Rect>* areas) {
    if (!window_) return;
#ifdef __EMSCRIPTEN__
    presentToCanvas(surface_, areas);
    return;
#endif
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    if (!areas) {
        SDL_BlitSurface(surface_, nullptr, target, nullptr);  // converts to the window's format
        SDL_UpdateWindowSurface(window_);
        return;
    }
    sdlRects_.clear();
    // Our surface may be larger than the window for a moment (the window
    // left full screen and the size event is still queued, a replayed
    // resize): X refuses, and ends the program for, an update outside the
    // window's surface.
    const SDL_Rect bounds{0, 0, target->w, target->h};
    for (const Rect& a : *areas) {
        const SDL_Rect r{int(a.origin.x), int(a.origin.y), int(a.size.width), int(a.size.height)};
        SDL_Rect shown;
        if (!SDL_IntersectRect(&r, &bounds, &shown)) continue;
        SDL_Rect d = shown;
        SDL_BlitSurface(surface_, &shown, target, &d);
        sdlRects_.push_back(shown);
    }
    if (!sdlRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(), int(sdlRects_.size()));
}

namespace {
// A texture rectangle (in the picture's texels) in the texels held: the same
// rectangle for a picture held at its size; edges rounded one by one for a
// reduced one, so rectangles that meet (a nine-slice's pieces) still meet.
TexelRect storedTexels(const Rect& src, const Texture2D& t) {
    if (t.getStoredWide() == t.getPixelsWide() && t.getStoredHigh() == t.getPixelsHigh())
        return {int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
                int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    const double fx = double(t.getStoredWide()) / t.getPixelsWide();
    const double fy = double(t.getStoredHigh()) / t.getPixelsHigh();
    const int x0 = int(std::lround(src.origin.x * fx)), y0 = int(std::lround(src.origin.y * fy));
    const int x1 = int(std::lround((src.origin.x + src.size.width) * fx));
    const int y1 = int(std::lround((src.origin.y + src.size.height) * fy));
    return {x0, y0, src.size.width > 0 ? std::max(1, x1 - x0) : 0,
            src.size.height > 0 ? std::max(1, y1 - y0) : 0};
}
}  // namespace

bool RasterBackend::drawTexture(const TextureQuad& q, const PixelMapping& map) {
    Texture2D* texture = q.texture;
    const int texW = texture->getStoredWide(), texH = texture->getStoredHigh();
    const TexelRect texels = storedTexels(q.src, *texture);
    const Transform& world = q.world;
    // Where the corners of the texel rectangle land (v = 0 is the top row, node y points up).
    const float left = q.flipX ? q.size.width : 0, right = q.flipX ? 0 : q.size.width;
    const float top = q.flipY ? 0 : q.size.height, bottom = q.flipY ? q.size.height : 0;
    const Vec2 topLeft = map.toPixels(world.apply({left, top}));
    const Vec2 topRight = map.toPixels(world.apply({right, top}));
    const Vec2 bottomLeft = map.toPixels(world.apply({left, bottom}));
    const SoftwareRasterizer::BlendMode mode = SoftwareRasterizer::blendModeFor(q.blend);
    // A large upright picture drawn at the same size as last frame: draw its
    // resampled copy one to one (a row copy) instead of resampling it again.
    if (std::fabs(topRight.y - topLeft.y) <= kSkewTolerance &&
        std::fabs(bottomLeft.x - topLeft.x) <= kSkewTolerance && topRight.x > topLeft.x &&
        bottomLeft.y > topLeft.y) {
        // Edges rounded to whole pixels, so pictures that share an edge still meet.
        const float x0 = std::round(topLeft.x), y0 = std::round(topLeft.y);
        const int outW = int(std::round(topRight.x) - x0), outH = int(std::round(bottomLeft.y) - y0);
        if (outW > 0 && outH > 0 && (outW != texels.w || outH != texels.h)) {
            ScaledPicture& scaled = texture->scaledPicture();
            const ScaledPicture::Found found =
                scaled.find(texW, texH, texels.x, texels.y, texels.w, texels.h, outW, outH, drawnFrames_);
            const ScaledPicture::Copy* copy = found.copy;
            if (!copy && found.makeNow)
                copy = scaled.make(texture->getCpuPixels(), texW, texels.x, texels.y, texels.w, texels.h,
                                   outW, outH);
            if (copy) {
                const Vec2 origin(x0, y0);
                raster_->drawQuad(RasterTexture{copy->pixels.data(), outW, outH, false, copy->opaque},
                                  TexelRect{0, 0, outW, outH}, origin, Vec2(origin.x + float(outW), origin.y),
                                  Vec2(origin.x, origin.y + float(outH)), q.color, mode);
                texture->dropCpuCopyForScaled(drawnFrames_);
                return true;
            }
        }
    }
    const std::uint32_t* pixels = texture->getCpuPixels();
    if (!pixels) return false;
    texture->noteDirectDraw(drawnFrames_);
    RasterTexture sampled{
        pixels, texW, texH, !texture->isAliased(), texture->isOpaque(), texture->isBinaryAlpha()};
    // As with SDL's software renderer before, turned quads are sampled
    // nearest: filtering costs about five times as much per pixel.
    if (std::fabs(topRight.y - topLeft.y) > kSkewTolerance ||
        std::fabs(bottomLeft.x - topLeft.x) > kSkewTolerance)
        sampled.bilinear = false;
    raster_->drawQuad(sampled, texels, topLeft, topRight, bottomLeft, q.color, mode);
    return true;
}

void RasterBackend::prepareTexture(const TextureQuad& q, const PixelMapping& map) {
    // As drawTexture finds an upright picture drawn at another size.
    const float left = q.flipX ? q.size.width : 0, right = q.flipX ? 0 : q.size.width;
    const float top = q.flipY ? 0 : q.size.height, bottom = q.flipY ? q.size.height : 0;
    const Vec2 topLeft = map.toPixels(q.world.apply({left, top}));
    const Vec2 topRight = map.toPixels(q.world.apply({right, top}));
    const Vec2 bottomLeft = map.toPixels(q.world.apply({left, bottom}));
    if (std::fabs(topRight.y - topLeft.y) > kSkewTolerance ||
        std::fabs(bottomLeft.x - topLeft.x) > kSkewTolerance || topRight.x <= topLeft.x ||
        bottomLeft.y <= topLeft.y)
        return;
    const TexelRect texels = storedTexels(q.src, *q.texture);
    q.texture->prepareScaledCopies(texels.x, texels.y, texels.w, texels.h, topRight.x - topLeft.x,
                                   bottomLeft.y - topLeft.y);
}

bool RasterBackend::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount, const BlendFunc& blend,
                                  const PixelMapping& map) {
    RasterTexture tex;
    if (texture) {
        tex = {texture->getCpuPixels(), texture->getStoredWide(), texture->getStoredHigh(),
               !texture->isAliased(),   texture->isOpaque(),      texture->isBinaryAlpha()};
        if (!tex.pixels) return false;
        texture->noteDirectDraw(drawnFrames_);
    }
    pixelVertices_.resize(std::size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        pixelVertices_[std::size_t(i)] = vertices[i];
        pixelVertices_[std::size_t(i)].position = map.toPixels(vertices[i].position);
    }
    raster_->drawTriangles(texture ? &tex : nullptr, pixelVertices_.data(), vertexCount, indices, indexCount,
                           SoftwareRasterizer::blendModeFor(blend));
    return true;
}

bool RasterBackend::fillRect(const Vec2& p0, const Vec2& p1, const Color4B& color, const BlendFunc& blend) {
    raster_->fillRect(p0.x, p0.y, p1.x, p1.y, color, SoftwareRasterizer::blendModeFor(blend));
    return true;
}

Color4B RasterBackend::readPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool RasterBackend::readPixels(std::vector<std::uint8_t>& rgba) const {
    const int w = surface_->w, h = surface_->h;
    rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[std::size_t(y) * std::size_t(w) * 4],
                    static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch,
                    std::size_t(w) * 4);
    return true;
}

}  // namespace engine
