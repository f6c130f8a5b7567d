#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/render/image.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

Renderer* g_current = nullptr;

SDL_BlendMode sdlBlend(const BlendFunc& b) {
    if (b.isAdditive()) return SDL_BLENDMODE_ADD;
    if (b == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

constexpr float kSkewTolerance = 1e-3f;

// Partial redraws: at most this many boxes, and a whole frame once they
// cover this share of it (a whole clear and copy is then cheaper).
constexpr std::size_t kMaxAreas = 6;
constexpr float kWholeFrameShare = 0.6f;

float areaOf(const Rect& r) { return r.size.width * r.size.height; }

// Boxes that meet become one; then the pair whose union wastes least is
// merged until few are left. Whole pixels in, whole pixels out.
void mergeAreas(std::vector<Rect>& areas) {
    if (areas.size() > 64) {  // many small changes: one box around them
        Rect all = areas.front();
        for (const Rect& a : areas) all = all.unionWithRect(a);
        areas.assign(1, all);
        return;
    }
    for (;;) {
        bool merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                if (areas[i].intersectsRect(areas[j])) {
                    areas[i] = areas[i].unionWithRect(areas[j]);
                    areas.erase(areas.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
        if (merged) continue;
        if (areas.size() <= kMaxAreas) return;
        std::size_t bi = 0, bj = 1;
        float best = -1;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const float waste =
                    areaOf(areas[i].unionWithRect(areas[j])) - areaOf(areas[i]) - areaOf(areas[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        areas[bi] = areas[bi].unionWithRect(areas[bj]);
        areas.erase(areas.begin() + std::ptrdiff_t(bj));
    }
}

bool sdlSoftwareForced() {
    const char* v = std::getenv("GLIMMORA_SDL_SOFTWARE");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* surface, SDL_Window* window) : window_(window) {
    attachSurface(surface, sdl);
}

void Renderer::attachSurface(SDL_Surface* surface, SDL_Renderer* sdl) {
    sdl_ = sdl;
    surface_ = surface;
    outH_ = getOutputHeight();
    SDL_RendererInfo info;
    software_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    raster_.reset();
    forceNext_ = true;
    // A software window is always drawn by the rasteriser (there is nothing to compare it with).
    if (surface_ && (window_ || !sdlSoftwareForced()))
        raster_ = std::make_unique<SoftwareRasterizer>(surface_);
}

SDL_Surface* Renderer::createSurface(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    // Shown by a plain copy, not blended onto the window.
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    raster_.reset();
    Texture2D::forgetRenderer(sdl_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const Uint32 vsyncFlag = vsync ? Uint32(SDL_RENDERER_PRESENTVSYNC) : 0u;
    Uint32 flags = SDL_RENDERER_ACCELERATED | vsyncFlag;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, vsyncFlag);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(r, nullptr, window));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPx, int heightPx) {
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(r, s, nullptr));
}

std::unique_ptr<Renderer> Renderer::createSoftwareForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    // The window surface must be a plain X11/Wayland buffer: left to itself
    // SDL would draw it through an OpenGL texture, GL stack and all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (!SDL_GetWindowSurface(window)) return nullptr;
    SDL_Surface* s = createSurface(std::max(1, w), std::max(1, h));
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(r, s, window));
}

bool Renderer::resizeOutput(int widthPx, int heightPx) {
    if (!surface_) return false;
    if (widthPx == surface_->w && heightPx == surface_->h) return true;
    SDL_Surface* s = createSurface(widthPx, heightPx);
    if (!s) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return false;
    }
    raster_.reset();
    Texture2D::forgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    attachSurface(s, r);
    return true;
}

Renderer* Renderer::current() { return g_current; }

void Renderer::setCurrent(bool on) {
    if (on) {
        g_current = this;
    } else if (g_current == this) {
        g_current = nullptr;
    }
}

int Renderer::getOutputWidth() const {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int Renderer::getOutputHeight() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

void Renderer::setViewport(float scale, const Vec2& offsetPx) {
    scale_ = scale;
    offset_ = offsetPx;
    outH_ = getOutputHeight();
}

Vec2 Renderer::toPixels(const Vec2& w) const {
    return {w.x * scale_ + offset_.x, float(outH_) - (w.y * scale_ + offset_.y)};
}

Vec2 Renderer::toWorld(const Vec2& p) const {
    return {(p.x - offset_.x) / scale_, (float(outH_) - p.y - offset_.y) / scale_};
}

void Renderer::beginFrame(const Color4B& clear) {
    ++drawnFrames_;
    outH_ = getOutputHeight();
    clips_.clear();
    drawCalls_ = 0;
    if (raster_) {
        raster_->clearClip();
        raster_->clear(clear);
        return;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
    if (raster_) {
        clips_.clear();
        raster_->clearClip();
        if (window_) presentSurface();
        return;
    }
    if (!clips_.empty()) {
        clips_.clear();
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
    if (window_) {
        SDL_RenderPresent(sdl_);
    } else {
        SDL_RenderFlush(sdl_);
    }
}

void Renderer::presentSurface(const std::vector<Rect>* areas) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    if (!areas) {
        SDL_BlitSurface(surface_, nullptr, target, nullptr);  // converts to the window's format
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // The window may already be smaller than the frame (it left full screen
    // and the size event is still queued): X refuses, and ends the program
    // for, an update outside the window's surface.
    const SDL_Rect bounds{0, 0, target->w, target->h};
    sdlRects_.clear();
    for (const Rect& a : *areas) {
        const SDL_Rect area{int(a.origin.x), int(a.origin.y), int(a.size.width), int(a.size.height)};
        SDL_Rect r;
        if (!SDL_IntersectRect(&area, &bounds, &r)) continue;
        SDL_Rect d = r;
        SDL_BlitSurface(surface_, &r, target, &d);
        sdlRects_.push_back(r);
    }
    if (!sdlRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(), int(sdlRects_.size()));
}

Rect Renderer::surfaceArea(const PixelBox& box) const {
    // Whole pixels whose centres may lie in the box, and one more for
    // filtering at the edges.
    const float x0 = std::max(0.0f, std::floor(box.x0) - 1), y0 = std::max(0.0f, std::floor(box.y0) - 1);
    const float x1 = std::min(float(surface_->w), std::ceil(box.x1) + 1);
    const float y1 = std::min(float(surface_->h), std::ceil(box.y1) + 1);
    if (x1 <= x0 || y1 <= y0 || !std::isfinite(x0 + x1 + y0 + y1)) return Rect::ZERO;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Renderer::beginRecording() {
    recorded_.clear();
    recording_ = true;
}

bool Renderer::finishRecording(const Color4B& clear) {
    recording_ = false;
    const int w = getOutputWidth(), h = getOutputHeight();
    const bool sameView = !forceNext_ && shownValid_ && clear == shownClear_ && scale_ == shownScale_ &&
                          offset_ == shownOffset_ && w == shownW_ && h == shownH_;
    if (sameView && recorded_ == shown_) {
        recorded_.clear();
        return false;
    }
    // Our own surface keeps the last frame: only the boxes where the calls
    // differ are drawn again (and shown).
    const bool partial = sameView && raster_ && recorded_.damageSince(shown_, *this, damage_);
    areas_.clear();
    if (partial) {
        for (const PixelBox& b : damage_) {
            const Rect a = surfaceArea(b);
            if (a.size.width > 0 && a.size.height > 0) areas_.push_back(a);
        }
        mergeAreas(areas_);
    }
    std::swap(recorded_, shown_);
    recorded_.clear();
    if (partial && areas_.empty()) return false;  // changed off the surface only
    float covered = 0;
    for (const Rect& a : areas_) covered += a.size.width * a.size.height;
    const bool whole = !partial || covered >= kWholeFrameShare * float(w) * float(h);
    shownValid_ = true;
    forceNext_ = false;
    shownClear_ = clear;
    shownScale_ = scale_;
    shownOffset_ = offset_;
    shownW_ = w;
    shownH_ = h;
    if (whole) {
        areas_.assign(1, Rect(0, 0, float(w), float(h)));
        lastArea_ = areas_.front();
        drawList(shown_, clear, false);
        endFrame();
        return true;
    }
    lastArea_ = areas_.front();
    for (const Rect& a : areas_) lastArea_ = lastArea_.unionWithRect(a);
    shown_.callBounds(*this, callBounds_);
    ++drawnFrames_;  // one frame, drawn box by box (a whole frame counts in beginFrame)
    for (const Rect& a : areas_) drawList(shown_, clear, false, &a, &callBounds_);
    clips_.clear();
    raster_->clearClip();
    if (window_) presentSurface(&areas_);
    return true;
}

void Renderer::redrawLastFrame() {
    if (shownValid_) drawList(shown_, shownClear_, true);
}

void Renderer::presentLastFrame() {
    if (!window_ || !shownValid_) return;
    if (raster_) {
        presentSurface();
        return;
    }
    redrawLastFrame();
    SDL_RenderPresent(sdl_);
}

void Renderer::drawList(const DrawList& list, const Color4B& clear, bool skipGoneTextures, const Rect* area,
                        const std::vector<PixelBox>* bounds) {
    if (area && raster_) {
        outH_ = getOutputHeight();
        clips_.clear();
        drawCalls_ = 0;
        hasFrameArea_ = true;
        frameArea_ = *area;
        applyClip();
        raster_->fillRect(area->getMinX(), area->getMinY(), area->getMaxX(), area->getMaxY(), clear,
                          SoftwareRasterizer::BlendMode::COPY);
    } else {
        beginFrame(clear);
    }
    const std::vector<DrawCommand>& commands = list.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (bounds && area && c.kind != DrawCommand::Kind::PUSH_CLIP &&
            c.kind != DrawCommand::Kind::POP_CLIP) {
            const PixelBox& b = (*bounds)[i];
            if (b.empty() || b.x1 < area->getMinX() || b.x0 > area->getMaxX() || b.y1 < area->getMinY() ||
                b.y0 > area->getMaxY())
                continue;  // wholly outside the area
        }
        if (skipGoneTextures && c.texture &&
            (!Texture2D::isLive(c.texture) || c.texture->getVersion() != c.textureVersion))
            continue;
        switch (c.kind) {
            case DrawCommand::Kind::TEXTURE:
                drawTexture(c.texture, c.rect, c.size, c.world, c.color, c.blend, c.flipX, c.flipY);
                break;
            case DrawCommand::Kind::TRIANGLES:
                drawTriangles(c.texture, list.vertices(c), c.vertexCount, list.indices(c), c.indexCount,
                              c.blend);
                break;
            case DrawCommand::Kind::SOLID_RECT:
                drawSolidRect(c.size, c.world, c.color, c.blend);
                break;
            case DrawCommand::Kind::PUSH_CLIP:
                pushClip(c.rect);
                break;
            case DrawCommand::Kind::POP_CLIP:
                popClip();
                break;
        }
    }
    hasFrameArea_ = false;
}

void Renderer::drawTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                           const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    if (!texture || color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (recording_) {
        recorded_.addTexture(texture, src, size, world, color, blend, flipX, flipY);
        return;
    }
    if (!clips_.empty() && clips_.back().size.width <= 0) return;
    if (raster_) {
        rasterTexture(texture, src, size, world, color, blend, flipX, flipY);
        return;
    }
    SDL_Texture* t = texture->getSDLTexture(sdl_);
    if (!t) return;

    // The quad's edges in pixels (y down).
    const float ux = world.a * scale_ * size.width, uy = -world.b * scale_ * size.width;
    const float vx = world.c * scale_ * size.height, vy = -world.d * scale_ * size.height;
    const float lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
    if (lu < 1e-4f || lv < 1e-4f) return;

    if (std::fabs(ux * vx + uy * vy) > kSkewTolerance * lu * lv) {
        // Skewed: two textured triangles.
        const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
        float vTop = src.origin.y / th, vBottom = (src.origin.y + src.size.height) / th;
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(vTop, vBottom);
        const Vertex quad[4] = {
            {world.apply({0, 0}), color, {u0, vBottom}},
            {world.apply({size.width, 0}), color, {u1, vBottom}},
            {world.apply({size.width, size.height}), color, {u1, vTop}},
            {world.apply({0, size.height}), color, {u0, vTop}},
        };
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        drawTriangles(texture, quad, 4, idx, 6, blend);
        return;
    }

    const Vec2 centre = toPixels(world.apply({size.width * 0.5f, size.height * 0.5f}));
    const double angle = std::atan2(double(uy), double(ux)) * 180.0 / 3.14159265358979323846;
    // A mirrored mapping (positive cross product in y-down pixels) is a vertical flip.
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) ^ (flipY ? SDL_FLIP_VERTICAL : 0);
    if (ux * vy - uy * vx > 0) flip ^= SDL_FLIP_VERTICAL;

    const SDL_Rect s{int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
                     int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    const SDL_FRect d{centre.x - lu * 0.5f, centre.y - lv * 0.5f, lu, lv};
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_SetTextureBlendMode(t, sdlBlend(blend));
    if (angle == 0 && flip == 0) {
        SDL_RenderCopyF(sdl_, t, &s, &d);
    } else {
        const bool fastRotate = software_ && angle != 0;
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (fastRotate) {
            SDL_GetTextureScaleMode(t, &mode);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        SDL_RenderCopyExF(sdl_, t, &s, &d, angle, nullptr, SDL_RendererFlip(flip));
        if (fastRotate) SDL_SetTextureScaleMode(t, mode);
    }
    ++drawCalls_;
}

void Renderer::rasterTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                             const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    const std::uint32_t* pixels = texture->getCpuPixels();
    if (!pixels) return;
    const RasterTexture tex{pixels, texture->getPixelsWide(), texture->getPixelsHigh(),
                            !texture->isAliased()};
    const TexelRect texels{int(std::lround(src.origin.x)), int(std::lround(src.origin.y)),
                           int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    // Where the corners of the texel rectangle land (v = 0 is the top row, node y points up).
    const float left = flipX ? size.width : 0, right = flipX ? 0 : size.width;
    const float top = flipY ? 0 : size.height, bottom = flipY ? size.height : 0;
    const Vec2 topLeft = toPixels(world.apply({left, top})), topRight = toPixels(world.apply({right, top}));
    const Vec2 bottomLeft = toPixels(world.apply({left, bottom}));
    // A large upright picture drawn at the same size as last frame: draw its
    // resampled copy one to one (a row copy) instead of resampling it again.
    if (std::fabs(topRight.y - topLeft.y) <= kSkewTolerance &&
        std::fabs(bottomLeft.x - topLeft.x) <= kSkewTolerance && topRight.x > topLeft.x &&
        bottomLeft.y > topLeft.y) {
        // Edges rounded to whole pixels, so pictures that share an edge still meet.
        const float x0 = std::round(topLeft.x), y0 = std::round(topLeft.y);
        const int outW = int(std::round(topRight.x) - x0), outH = int(std::round(bottomLeft.y) - y0);
        if (outW > 0 && outH > 0 && (outW != texels.w || outH != texels.h)) {
            if (const std::uint32_t* copy = texture->scaledPicture().request(
                    pixels, tex.width, tex.height, texels.x, texels.y, texels.w, texels.h, outW, outH,
                    drawnFrames_)) {
                const Vec2 origin(x0, y0);
                raster_->drawQuad(RasterTexture{copy, outW, outH, false}, TexelRect{0, 0, outW, outH}, origin,
                                  Vec2(origin.x + float(outW), origin.y),
                                  Vec2(origin.x, origin.y + float(outH)), color,
                                  SoftwareRasterizer::blendModeFor(blend));
                ++drawCalls_;
                return;
            }
        }
    }
    // As with SDL's software renderer before, turned quads are sampled
    // nearest: filtering costs about five times as much per pixel.
    RasterTexture sampled = tex;
    if (std::fabs(topRight.y - topLeft.y) > kSkewTolerance ||
        std::fabs(bottomLeft.x - topLeft.x) > kSkewTolerance)
        sampled.bilinear = false;
    raster_->drawQuad(sampled, texels, topLeft, topRight, bottomLeft, color,
                      SoftwareRasterizer::blendModeFor(blend));
    ++drawCalls_;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (recording_) {
        recorded_.addTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    if (!clips_.empty() && clips_.back().size.width <= 0) return;
    if (raster_) {
        RasterTexture tex;
        if (texture) {
            tex = {texture->getCpuPixels(), texture->getPixelsWide(), texture->getPixelsHigh(),
                   !texture->isAliased()};
            if (!tex.pixels) return;
        }
        pixelVertices_.resize(std::size_t(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            pixelVertices_[std::size_t(i)] = vertices[i];
            pixelVertices_[std::size_t(i)].position = toPixels(vertices[i].position);
        }
        raster_->drawTriangles(texture ? &tex : nullptr, pixelVertices_.data(), vertexCount, indices,
                               indexCount, SoftwareRasterizer::blendModeFor(blend));
        ++drawCalls_;
        return;
    }
    SDL_Texture* t = nullptr;
    if (texture) {
        t = texture->getSDLTexture(sdl_);
        if (!t) return;
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, sdlBlend(blend));
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    }
    scratch_.resize(sizeof(SDL_Vertex) * std::size_t(vertexCount));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratch_.data());
    for (int i = 0; i < vertexCount; ++i) {
        const Vec2 p = toPixels(vertices[i].position);
        out[i].position = SDL_FPoint{p.x, p.y};
        const Color4B& c = vertices[i].color;
        out[i].color = SDL_Color{c.r, c.g, c.b, c.a};
        out[i].tex_coord = SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y};
    }
    SDL_RenderGeometry(sdl_, t, out, vertexCount, indices, indexCount);
    ++drawCalls_;
}

void Renderer::drawSolidRect(const Size& size, const Transform& world, const Color4B& color,
                             const BlendFunc& blend) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (recording_) {
        recorded_.addSolidRect(size, world, color, blend);
        return;
    }
    if (!clips_.empty() && clips_.back().size.width <= 0) return;
    if (world.b == 0 && world.c == 0) {
        const Vec2 p0 = toPixels(world.apply({0, 0}));
        const Vec2 p1 = toPixels(world.apply({size.width, size.height}));
        if (raster_) {
            raster_->fillRect(p0.x, p0.y, p1.x, p1.y, color, SoftwareRasterizer::blendModeFor(blend));
            ++drawCalls_;
            return;
        }
        const SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                          std::fabs(p1.y - p0.y)};
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &r);
        ++drawCalls_;
        return;
    }
    const Vertex quad[4] = {
        {world.apply({0, 0}), color, {}},
        {world.apply({size.width, 0}), color, {}},
        {world.apply({size.width, size.height}), color, {}},
        {world.apply({0, size.height}), color, {}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(nullptr, quad, 4, idx, 6, blend);
}

void Renderer::pushClip(const Rect& worldRect) {
    if (recording_) {
        recorded_.addPushClip(worldRect);
        return;
    }
    const Vec2 a = toPixels(worldRect.origin);
    const Vec2 b = toPixels({worldRect.getMaxX(), worldRect.getMaxY()});
    const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
    const float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
    Rect r(x0, y0, x1 - x0, y1 - y0);
    if (!clips_.empty()) {
        r = clips_.back().intersection(r);
    } else if (hasFrameArea_) {
        r = frameArea_.intersection(r);
    }
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect::ZERO;
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (recording_) {
        recorded_.addPopClip();
        return;
    }
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (raster_) {
        if (clips_.empty() && hasFrameArea_) {
            raster_->setClip(int(frameArea_.origin.x), int(frameArea_.origin.y), int(frameArea_.size.width),
                             int(frameArea_.size.height));
        } else if (clips_.empty()) {
            raster_->clearClip();
        } else {
            const Rect& r = clips_.back();
            raster_->setClip(int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height));
        }
        return;
    }
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    if (r.size.width <= 0) return;  // draws are skipped while the clip is empty
    const SDL_Rect c{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
    SDL_RenderSetClipRect(sdl_, &c);
}

Color4B Renderer::readPixel(int x, int y) const {
    if (raster_) {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
        const auto* p =
            static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    Uint8 px[4] = {0, 0, 0, 0};
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return Color4B(px[0], px[1], px[2], px[3]);
}

Image* Renderer::readPixels() const {
    const int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<std::uint8_t> buf(std::size_t(w) * std::size_t(h) * 4);
    if (raster_) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&buf[std::size_t(y) * std::size_t(w) * 4],
                        static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch,
                        std::size_t(w) * 4);
        Image* img = Image::create();
        img->initWithRawData(buf.data(), w, h);
        return img;
    }
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), w * 4) != 0) return nullptr;
    Image* img = Image::create();
    img->initWithRawData(buf.data(), w, h);
    return img;
}

bool Renderer::saveScreenshot(const std::string& path) const {
    Image* img = readPixels();
    if (!img) return false;
    // The frame is opaque: store it without the alpha of the clear colour.
    return img->saveToFile(path, true);
}

}  // namespace engine
