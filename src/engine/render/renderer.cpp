/*
 * Passes draw calls to a back end, either at once or, between beginRecording and finishRecording,
 * by way of a list that is compared with the one shown last. Equal lists draw nothing; otherwise
 * the whole output or a few merged boxes are replayed through the same draw methods, which reach
 * the back end because recording is off by then. The underlay, a saved copy of what the lower
 * calls drew, can stand in for replaying them. Replay shares the clip stack, the frame area and
 * the viewport, so these are reset before a box or a frame begins.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/frame_profile.h"
#include "engine/render/image.h"
#include "engine/render/raster_backend.h"
#include "engine/render/scaled_picture.h"
#include "engine/render/sdl_renderer_backend.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// The renderer returned by current(). The destructor clears it when it points to the one being
// destroyed, so it is not left dangling.
Renderer* g_current = nullptr;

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
    // Each pass removes one box or returns, so the loop ends. A union can reach boxes that neither
    // part met, so the search starts over after a merge.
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
                // Two 10 × 10 boxes side by side with a gap of 10 have a union of 300 pixels and
                // waste 100. The boxes left here do not meet, so waste is not negative and -1 can
                // mean that no pair has been taken yet.
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        areas[bi] = areas[bi].unionWithRect(areas[bj]);
        // bj is greater than bi, so erasing it leaves the grown box at its index.
        areas.erase(areas.begin() + std::ptrdiff_t(bj));
    }
}

// Only the exact value "1" counts. The variable is read again for each offscreen renderer.
bool sdlSoftwareForced() {
    const char* v = std::getenv("GLIMMORA_SDL_SOFTWARE");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    outH_ = getOutputHeight();
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
}

// The constructor asks the back end for its height, so a null one has to stop here. A back end
// that could not be made thus comes out as a null renderer.
std::unique_ptr<Renderer> Renderer::createWithBackend(std::unique_ptr<RenderBackend> backend) {
    if (!backend) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(backend)));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync) {
    return createWithBackend(SdlRendererBackend::createForWindow(window, vsync));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPx, int heightPx) {
    if (sdlSoftwareForced()) return createWithBackend(SdlRendererBackend::createOffscreen(widthPx, heightPx));
    return createWithBackend(RasterBackend::createOffscreen(widthPx, heightPx));
}

std::unique_ptr<Renderer> Renderer::createSoftwareForWindow(SDL_Window* window) {
    return createWithBackend(RasterBackend::createForWindow(window));
}

bool Renderer::resizeOutput(int widthPx, int heightPx) {
    // An unchanged size needs no work when the back end keeps its frame; one that does not is
    // asked to resize even then.
    if (widthPx == getOutputWidth() && heightPx == getOutputHeight() && backend_->keepsFrame()) return true;
    if (!backend_->resize(widthPx, heightPx)) return false;
    outH_ = getOutputHeight();
    // The new output cannot be relied on to hold the last frame, so the next finishRecording draws
    // all of it even if the calls are the same.
    forceNext_ = true;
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

int Renderer::getOutputWidth() const { return backend_->outputWidth(); }

int Renderer::getOutputHeight() const { return backend_->outputHeight(); }

// Does not force a redraw by itself: finishRecording compares scale and offset with those of the
// frame shown.
void Renderer::setViewport(float scale, const Vec2& offsetPx) {
    scale_ = scale;
    offset_ = offsetPx;
    outH_ = getOutputHeight();
}

// World y points up and pixel y down: with scale 2, offset (10, 20) and height 480, (5, 30) lands
// on (20, 400). The formula has to match PixelMapping::toPixels, because clips and upright solid
// rectangles are converted here and textures by the back end; a difference would pull their edges
// apart.
Vec2 Renderer::toPixels(const Vec2& w) const {
    return {w.x * scale_ + offset_.x, float(outH_) - (w.y * scale_ + offset_.y)};
}

// The inverse of toPixels. It divides by the scale, so the viewport's scale must not be 0.
Vec2 Renderer::toWorld(const Vec2& p) const {
    return {(p.x - offset_.x) / scale_, (float(outH_) - p.y - offset_.y) / scale_};
}

void Renderer::beginFrame(const Color4B& clear) {
    outH_ = getOutputHeight();
    clips_.clear();
    drawCalls_ = 0;
    backend_->beginFrame(clear);
}

// Shows the whole output. The boxed path in finishRecording ends its frame on the back end
// directly, so that it can pass its boxes to present.
void Renderer::endFrame() {
    clips_.clear();
    backend_->endFrame();
    backend_->present(nullptr);
}

// A box from x = 10.2 to 19.5 becomes the columns from 9 up to 21, 12 wide. What lies outside the
// output is cut off, and a box with nothing left gives Rect::ZERO.
Rect Renderer::outputArea(const PixelBox& box) const {
    // Whole pixels whose centres may lie in the box, and one more for
    // filtering at the edges.
    const float x0 = std::max(0.0f, std::floor(box.x0) - 1), y0 = std::max(0.0f, std::floor(box.y0) - 1);
    const float x1 = std::min(float(getOutputWidth()), std::ceil(box.x1) + 1);
    const float y1 = std::min(float(getOutputHeight()), std::ceil(box.y1) + 1);
    if (x1 <= x0 || y1 <= y0 || !std::isfinite(x0 + x1 + y0 + y1)) return Rect::ZERO;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// From here on draw and clip calls are stored instead of drawn. The list shown last stays as it
// is, for the comparison in finishRecording.
void Renderer::beginRecording() {
    recorded_.clear();
    recording_ = true;
}

// Returns true when something was drawn and presented. Recording is switched off first, or the
// replay below would be recorded again instead of reaching the back end. The comparison and the
// marking of stale tiles need both lists, so they come before the swap.
bool Renderer::finishRecording(const Color4B& clear) {
    recording_ = false;
    const bool newScene = prepareNext_;
    // The kept frame is given back when it has not stood in for drawing for
    // a while (a menu, a still game) and when the scene changes: it is as
    // large as the frame, and is kept again once a call leads again.
    if (newScene || ++underlayIdleFrames_ >= kUnderlayIdleFrames) {
        // The bookkeeping is reset together with the back end's copy. Tiles still counted as fresh
        // would otherwise be restored from pixels that are gone.
        if (underlay_.depth() > 0) underlay_.reset(getOutputWidth(), getOutputHeight());
        backend_->dropUnderlay();
        underlayIdleFrames_ = 0;
    }
    // A single pass for each request, made before any drawing, so that the back end can get its
    // scaled copies ready for the pictures of the new scene.
    if (prepareNext_) {
        prepareNext_ = false;
        for (const DrawCommand& c : recorded_.commands())
            if (c.kind == DrawCommand::Kind::TEXTURE && c.texture)
                backend_->prepareTexture(
                    TextureQuad{c.texture, c.rect, c.size, c.world, c.color, c.blend, c.flipX, c.flipY},
                    mapping());
    }
    const int w = getOutputWidth(), h = getOutputHeight();
    // Equal lists mean equal pixels only under the same clear colour, scale, offset and output
    // size, since the calls are stored in world units.
    const bool sameView = !forceNext_ && shownValid_ && clear == shownClear_ && scale_ == shownScale_ &&
                          offset_ == shownOffset_ && w == shownW_ && h == shownH_;
    if (sameView && recorded_ == shown_) {
        recorded_.clear();
        return false;
    }
    const bool underlays = backend_->keepsUnderlay() && backend_->drawsAreas();
    if (underlays) {
        // A new scale, offset, size or clear colour makes the kept pixels wrong wherever they lie.
        if (!sameView) underlay_.reset(w, h);
        // A picture drawn from a scaled copy now (or no longer) gives other
        // pixels than the underlay holds.
        if (ScaledPicture::generation() != underlayGeneration_) underlay_.markAllStale();
        underlayGeneration_ = ScaledPicture::generation();
        damageDetail_.below = underlay_.depth();
    }
    // Our own surface keeps the last frame: only the boxes where the calls
    // differ are drawn again (and shown).
    const bool partial = sameView && backend_->drawsAreas() &&
                         recorded_.damageSince(shown_, *this, damage_, underlays ? &damageDetail_ : nullptr);
    areas_.clear();
    if (partial) {
        // Damage that lies wholly off the output gives an empty rectangle and is left out, so
        // areas_ can end up empty although the lists differ.
        for (const PixelBox& b : damage_) {
            const Rect a = outputArea(b);
            if (a.size.width > 0 && a.size.height > 0) areas_.push_back(a);
        }
        mergeAreas(areas_);
    }
    if (underlays) {
        if (!partial) {
            underlay_.markAllStale();  // anything may differ
        } else {
            for (const PixelBox& b : damageDetail_.belowBoxes) underlay_.markStale(outputArea(b));
            // drawUnderlaid starts both of its passes with an empty clip stack. A split between a
            // push and its pop would draw the later calls unclipped, so the index is first moved
            // to a place where no clip is open.
            if (damageDetail_.lead != SIZE_MAX)
                underlay_.noteLead(recorded_.clipFreeAtOrBefore(damageDetail_.lead));
        }
        // The depth counts calls from the start of the list, so it cannot lie beyond the end of a
        // shorter one.
        if (underlay_.depth() > recorded_.size()) underlay_.drop();
        if (underlay_.depth() == 0) backend_->dropUnderlay();  // none to keep
    }
    // From here shown_ is the new list and the drawing below reads from it. The old list goes to
    // recorded_ and is emptied.
    std::swap(recorded_, shown_);
    recorded_.clear();
    // The shown view needs no update on this path: partial requires it to equal the current one.
    if (partial && areas_.empty()) return false;  // changed off the surface only
    float covered = 0;
    for (const Rect& a : areas_) covered += a.size.width * a.size.height;
    // The merged boxes do not overlap, so the sum counts a pixel once. On a 480 × 640 output, of
    // 307200 pixels, boxes covering about 184320 or more give a whole redraw.
    const bool whole = !partial || covered >= kWholeFrameShare * float(w) * float(h);
    shownValid_ = true;
    forceNext_ = false;
    shownClear_ = clear;
    shownScale_ = scale_;
    shownOffset_ = offset_;
    shownW_ = w;
    shownH_ = h;
    if (profile_) profile_->drawnPixels = whole ? float(w) * float(h) : covered;
    if (whole) {
        areas_.assign(1, Rect(0, 0, float(w), float(h)));
        lastArea_ = areas_.front();
        if (underlays && underlay_.depth() > 0) {
            // No clear of the whole output is needed: drawUnderlaid restores the fresh tiles and
            // clears the stale ones itself.
            backend_->beginPartialFrame();
            drawUnderlaid(areas_.front(), clear);
            clips_.clear();
            backend_->endFrame();
            backend_->present(nullptr);
            return true;
        }
        drawList(shown_, clear, false);
        endFrame();
        return true;
    }
    // Worked out once for all the boxes, so that each replay can skip the calls that lie outside
    // its box.
    shown_.callBounds(*this, callBounds_);
    backend_->beginPartialFrame();
    // A box drawn through the underlay may have grown to whole tiles. It is replaced by the box
    // really drawn, so that present shows all the pixels that were touched.
    for (Rect& a : areas_) {
        if (underlays && underlay_.depth() > 0)
            a = drawUnderlaid(a, clear);
        else
            drawList(shown_, clear, false, &a, &callBounds_);
    }
    lastArea_ = areas_.front();
    for (const Rect& a : areas_) lastArea_ = lastArea_.unionWithRect(a);
    clips_.clear();
    backend_->endFrame();
    backend_->present(&areas_);
    return true;
}

// Draws one box of shown_ from the underlay and the calls above its depth, and returns the box
// drawn, which may be larger than area. With a depth of 40 in a list of 50 calls, calls 0 to 39
// come from the copy where it is fresh and 40 to 49 are drawn. The caller begins the frame, ends
// it and presents.
Rect Renderer::drawUnderlaid(const Rect& area, const Color4B& clear) {
    const std::size_t depth = underlay_.depth();
    underlayIdleFrames_ = 0;
    // Grown to whole tiles only where some must be drawn again and kept.
    const Rect full = underlay_.isFresh(area) ? area : underlay_.snap(area);
    // The whole-frame path arrives without bounds for the new list, while the boxed path filled
    // them before its loop. Without this, drawCalls would skip calls by the bounds of an older
    // list.
    if (full.size.width >= float(getOutputWidth()) && full.size.height >= float(getOutputHeight()))
        shown_.callBounds(*this, callBounds_);
    outH_ = getOutputHeight();
    drawCalls_ = 0;
    hasFrameArea_ = true;
    // Fresh tiles restored from the underlay; stale ones drawn below the
    // depth, and kept.
    underlay_.freshRects(full, freshRects_);
    // Both lists are taken before the loops, because markFresh changes the state of the tiles as
    // they are drawn.
    underlay_.staleRects(full, staleRects_);
    float freshPixels = 0;
    for (const Rect& tiles : freshRects_) {
        const Rect f = tiles.intersection(full);  // whole tiles may reach past an unsnapped box
        if (f.size.width <= 0 || f.size.height <= 0) continue;
        backend_->restoreUnderlay(f);
        freshPixels += f.size.width * f.size.height;
    }
    for (const Rect& s : staleRects_) {
        clips_.clear();
        // Makes a popped clip fall back to this tile rectangle, so the lower calls cannot spill
        // over fresh tiles already restored.
        frameArea_ = s;
        backend_->beginArea(s, clear);
        drawCalls(shown_, 0, depth, false, &s, &callBounds_);
        // The copy has to be taken now, while the tiles hold just the clear colour and the calls
        // below the depth. Taken later it would include the upper calls, which would then be drawn
        // twice.
        backend_->keepUnderlay(s);
        underlay_.markFresh(s);
    }
    // Then the calls above it over the whole box.
    if (profile_) profile_->underlaidPixels += freshPixels;
    clips_.clear();
    frameArea_ = full;
    // Restoring and beginArea left the clip on their own rectangles, so it is widened to the whole
    // box again.
    backend_->setClip(&full);
    drawCalls(shown_, depth, shown_.size(), false, &full, &callBounds_);
    hasFrameArea_ = false;
    return full;
}

// Runs some time after the list was recorded, when its textures may be gone or hold other pixels;
// such calls are skipped. finishRecording draws its list at once and does without this check.
void Renderer::redrawLastFrame() {
    if (shownValid_) drawList(shown_, shownClear_, true);
}

// Shows the last frame again without a new recording. A back end that does not keep its frame has
// to draw it anew first.
void Renderer::presentLastFrame() {
    if (!backend_->hasWindow() || !shownValid_) return;
    if (!backend_->keepsFrame()) redrawLastFrame();
    backend_->present(nullptr);
}

// Replays a whole list, into one box if area is given and the back end can draw boxes, otherwise
// over a cleared output. Ending the frame and presenting it are not done here.
void Renderer::drawList(const DrawList& list, const Color4B& clear, bool skipGoneTextures, const Rect* area,
                        const std::vector<PixelBox>* bounds) {
    if (area && backend_->drawsAreas()) {
        outH_ = getOutputHeight();
        clips_.clear();
        drawCalls_ = 0;
        hasFrameArea_ = true;
        frameArea_ = *area;
        backend_->beginArea(*area, clear);
    } else {
        beginFrame(clear);
    }
    drawCalls(list, 0, list.size(), skipGoneTextures, area, bounds);
    // Otherwise later clips would still be cut to this box.
    hasFrameArea_ = false;
}

// Replays the calls from index from up to, but not including, to. bounds must belong to this same
// list, as it is read with the index of the command.
void Renderer::drawCalls(const DrawList& list, std::size_t from, std::size_t to, bool skipGoneTextures,
                         const Rect* area, const std::vector<PixelBox>* bounds) {
    const std::vector<DrawCommand>& commands = list.commands();
    for (std::size_t i = from; i < to && i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        // Clip calls are run even when nothing under them is drawn, or pushes and pops would no
        // longer pair up. A call that just touches the box's edge is still drawn.
        if (bounds && area && c.kind != DrawCommand::Kind::PUSH_CLIP &&
            c.kind != DrawCommand::Kind::POP_CLIP) {
            const PixelBox& b = (*bounds)[i];
            if (b.empty() || b.x1 < area->getMinX() || b.x0 > area->getMaxX() || b.y1 < area->getMinY() ||
                b.y0 > area->getMaxY())
                continue;  // wholly outside the area
        }
        // isLive comes first, because a texture that is gone must not be asked for its version.
        if (skipGoneTextures && c.texture &&
            (!Texture2D::isLive(c.texture) || c.texture->getVersion() != c.textureVersion))
            continue;
        if (profile_ && profile_->recordDraws)
            drawCommandProfiled(list, c, area ? *area : Rect(0, 0, float(getOutputWidth()), float(outH_)));
        else
            drawCommand(list, c);
    }
}

// Goes back through the same methods that recorded the call, so recording must be off. Vertices
// and indices are fetched from the list, which therefore has to be the one c belongs to.
void Renderer::drawCommand(const DrawList& list, const DrawCommand& c) {
    switch (c.kind) {
        case DrawCommand::Kind::TEXTURE:
            drawTexture(c.texture, c.rect, c.size, c.world, c.color, c.blend, c.flipX, c.flipY);
            break;
        case DrawCommand::Kind::TRIANGLES:
            drawTriangles(c.texture, list.vertices(c), c.vertexCount, list.indices(c), c.indexCount, c.blend);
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

// Times a single call and notes how many pixels it may touch. Clip calls are run but get no entry
// of their own.
void Renderer::drawCommandProfiled(const DrawList& list, const DrawCommand& c, const Rect& area) {
    if (c.kind == DrawCommand::Kind::PUSH_CLIP || c.kind == DrawCommand::Kind::POP_CLIP) {
        drawCommand(list, c);
        return;
    }
    FrameProfile::Draw d;
    d.texture = c.texture;
    d.textureVersion = c.textureVersion;
    d.kind = c.kind == DrawCommand::Kind::TEXTURE     ? FrameProfile::DrawKind::TEXTURE
             : c.kind == DrawCommand::Kind::TRIANGLES ? FrameProfile::DrawKind::TRIANGLES
                                                      : FrameProfile::DrawKind::SOLID_RECT;
    const PixelBox box = list.bounds(c, *this);
    Rect r = outputArea(box).intersection(area);
    // The innermost clip has already been cut to the ones around it, so the top of the stack is
    // enough. The count is of a bounding box, so a turned picture may cover fewer pixels.
    if (!clips_.empty()) r = r.intersection(clips_.back());
    d.pixels = std::max(0.0f, r.size.width) * std::max(0.0f, r.size.height);
    const std::uint64_t t0 = FrameProfile::now();
    drawCommand(list, c);
    d.ns = FrameProfile::now() - t0;
    profile_->draws.push_back(d);
}

void Renderer::drawTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                           const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    // Calls that would show nothing are dropped before recording, so they cannot make two lists
    // differ.
    if (!texture || color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (recording_) {
        recorded_.addTexture(texture, src, size, world, color, blend, flipX, flipY);
        return;
    }
    // pushClip stores an empty clip as Rect::ZERO, so testing the width covers an empty height
    // too.
    if (!clips_.empty() && clips_.back().size.width <= 0) return;
    if (backend_->drawTexture(TextureQuad{texture, src, size, world, color, blend, flipX, flipY}, mapping()))
        ++drawCalls_;
}

// texture may be null for plain coloured triangles, as drawSolidRect uses it for turned
// rectangles.
void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (recording_) {
        recorded_.addTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    if (!clips_.empty() && clips_.back().size.width <= 0) return;
    if (backend_->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend, mapping()))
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
    // Without rotation or skew two opposite corners describe the rectangle, and fillRect takes
    // them in any order, so mirrored ones work as well. Others are drawn as two triangles that
    // share the diagonal from corner 0 to corner 2.
    if (world.b == 0 && world.c == 0) {
        const Vec2 p0 = toPixels(world.apply({0, 0}));
        const Vec2 p1 = toPixels(world.apply({size.width, size.height}));
        if (backend_->fillRect(p0, p1, color, blend)) ++drawCalls_;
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

// The y axis flips on the way to pixels, so the smaller and larger edges are sorted out
// afterwards.
void Renderer::pushClip(const Rect& worldRect) {
    if (recording_) {
        recorded_.addPushClip(worldRect);
        return;
    }
    const Vec2 a = toPixels(worldRect.origin);
    const Vec2 b = toPixels({worldRect.getMaxX(), worldRect.getMaxY()});
    // Edges are rounded one by one, so clips that share an edge still meet: x from 10.4 to 20.6
    // becomes 10 to 21, 11 wide.
    const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
    const float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
    Rect r(x0, y0, x1 - x0, y1 - y0);
    if (!clips_.empty()) {
        r = clips_.back().intersection(r);
    } else if (hasFrameArea_) {
        r = frameArea_.intersection(r);
    }
    // An empty clip is pushed all the same, so that its pop removes it and not the clip around it.
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect::ZERO;
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (recording_) {
        recorded_.addPopClip();
        return;
    }
    // A pop without a push is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

// With no clip left, drawing goes back to the current box if there is one. Removing the clip
// altogether would let the calls draw outside the pixels being renewed.
void Renderer::applyClip() {
    if (!clips_.empty()) {
        backend_->setClip(&clips_.back());
    } else if (hasFrameArea_) {
        backend_->setClip(&frameArea_);
    } else {
        backend_->setClip(nullptr);
    }
}

Color4B Renderer::readPixel(int x, int y) const { return backend_->readPixel(x, y); }

// Null when the output has no size or the back end cannot read its pixels back.
Image* Renderer::readPixels() const {
    const int w = getOutputWidth(), h = getOutputHeight();
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<std::uint8_t> buf;
    if (!backend_->readPixels(buf)) return nullptr;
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
