// The software rasteriser against SDL's own software renderer: the same draw
// on two identical surfaces, compared pixel by pixel.
//
// Agreement asked for: every pixel within kTolerance per channel, except
// pixels on a shape's outline (a pixel with an undrawn pixel among its eight
// neighbours in either picture), where the two renderers may decide coverage
// or sampling differently. Those may differ in at most the case's
// maxEdgePixels pixels: none for upright quads at whole pixels and for
// quarter turns, one per two pixels of the perimeter for other angles (SDL
// rotates into an intermediate surface whose edges fall differently). The
// drawn pixel counts agree within the same number. SDL's triangle filler
// picks texels up to one texel away from ours (it does not sample at pixel
// centres): on the test gradient that is 2 in colour plus 2 through alpha;
// it also interpolates vertex colours and blends in coarser steps (it gives
// alpha 253 over an opaque target). Triangles with a texture or with vertex
// colours are allowed kTriangleTolerance.

#include "engine/render/software_rasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using BlendMode = SoftwareRasterizer::BlendMode;

namespace {

// Size of both surfaces. The rotated quads are placed to stay inside it: a 40 by 32 quad centred
// on (45, 41) reaches at most about 25.6 pixels from its centre at any angle.
constexpr int kW = 96, kH = 96;
// Before blending, a sample one texel off changes a channel of the gradient by at most 2 and
// passes. Two texels off along x changes red by 4 and fails.
constexpr int kTolerance = 3;
constexpr int kTriangleTolerance = 5;
// Doubles as the marker for undrawn pixels: drawnPixels and the outline check in compare look for
// exactly this colour, so a test shape must not produce it where it draws.
constexpr Color4B kBackground{20, 40, 200, 255};

// 32 × 32, channels changing by at most 2 per texel (so that half a texel of
// disagreement stays within the tolerance) but far apart across the texture,
// so a wrong flip, rotation or sub-rectangle shows.
std::vector<std::uint32_t> gradientPixels(int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The channels are packed without masking, so each must stay within 0 to 255. At 32 by
            // 32, red and green run from 60 to 122, blue from 104 to 150 and alpha from 193 to
            // 255. A larger texture breaks this: red reaches 256 at x = 98, and alpha goes
            // negative at y = 128.
            const std::uint32_t r = 60 + 2 * x, g = 60 + 2 * y, b = 150 - x - y / 2, a = 255 - 2 * y;
            // Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory
            // as r, g, b, a, the order SDL_PIXELFORMAT_RGBA32 describes.
            px[std::size_t(y * w + x)] = r | (g << 8) | (b << 16) | (a << 24);
        }
    return px;
}

// Any mode other than COPY and ADD maps to SDL's ordinary alpha blend, so comparisons against SDL
// should use only the three modes it has in common with the rasteriser.
SDL_BlendMode sdlMode(BlendMode m) {
    switch (m) {
        case BlendMode::COPY:
            return SDL_BLENDMODE_NONE;
        case BlendMode::ADD:
            return SDL_BLENDMODE_ADD;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// One render target, filled with kBackground on construction. It owns the surface, so a renderer
// drawing into it must be destroyed first.
struct Picture {
    SDL_Surface* surface = nullptr;
    Picture() {
        // RGBA32 fixes the byte order as r, g, b, a on every platform, and at() depends on that
        // order.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(
            surface, nullptr,
            SDL_MapRGBA(surface->format, kBackground.r, kBackground.g, kBackground.b, kBackground.a));
    }
    ~Picture() { SDL_FreeSurface(surface); }
    // A copy would share the pointer and free the surface twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // Steps between rows by the pitch, which is in bytes and may exceed kW * 4. The coordinates
    // are not checked, so callers keep them inside the surface.
    Color4B at(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    int drawnPixels() const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += at(x, y) != kBackground;
        return n;
    }
};

// The largest difference over the four channels, not their sum. Bytes are promoted to int before
// subtracting, so 10 - 200 gives -190 instead of wrapping.
int channelDiff(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// The two Off counts cover only pixels beyond the tolerance, and each such pixel falls in exactly
// one of them. firstInterior stays empty while interiorOff is 0.
struct Comparison {
    int interiorOff = 0, edgeOff = 0, drawnOurs = 0, drawnSdl = 0;
    std::string firstInterior;
};

Comparison compare(const Picture& ours, const Picture& sdl, int tolerance = kTolerance) {
    Comparison c;
    c.drawnOurs = ours.drawnPixels();
    c.drawnSdl = sdl.drawnPixels();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color4B a = ours.at(x, y), b = sdl.at(x, y);
            // Matching pixels leave here, before the outline search, so edgeOff counts
            // disagreements on outlines and not the outline's length.
            if (channelDiff(a, b) <= tolerance) continue;
            bool edge = false;
            // The search includes the pixel itself (dx = dy = 0), so a pixel drawn by only one
            // renderer counts as an edge difference. A 32 by 32 quad missing from one picture
            // therefore shows up as 1024 in edgeOff, not in interiorOff.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Positions beyond the surface are skipped and do not count as undrawn, so a
                    // shape cut off by the surface border has no outline there.
                    if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
                    edge = ours.at(nx, ny) == kBackground || sdl.at(nx, ny) == kBackground;
                }
            if (edge) {
                ++c.edgeOff;
            } else if (c.interiorOff++ == 0) {
                auto str = [](Color4B p) {
                    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) +
                           "," + std::to_string(p.a) + ")";
                };
                c.firstInterior = "at " + std::to_string(x) + "," + std::to_string(y) + " ours " + str(a) +
                                  " SDL " + str(b);
            }
        }
    return c;
}

// One texture on both sides.
class RasterVsSdl : public ::testing::Test {
protected:
    // A failed assertion here stops the test body from running, but TearDown still runs, which is
    // why it checks its pointers for null.
    void SetUp() override {
        // The renderer draws straight into the surface of theirs, so compare can read the result
        // without a readback call.
        sdl = SDL_CreateSoftwareRenderer(theirs.surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        useTexture(gradientPixels(32, 32), 32, 32);
    }
    void TearDown() override {
        // The texture has to go before the renderer, since destroying a renderer also destroys its
        // textures. The surfaces are members and are freed later still, after TearDown.
        if (texture) SDL_DestroyTexture(texture);
        if (sdl) SDL_DestroyRenderer(sdl);
    }
    // Replaces the texture on both sides at once so that they cannot drift apart. px must hold w *
    // h tightly packed pixels, as the row pitch passed to SDL is w * 4 bytes.
    void useTexture(std::vector<std::uint32_t> px, int w, int h) {
        if (texture) SDL_DestroyTexture(texture);
        pixels = std::move(px);
        texW = w;
        texH = h;
        texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        ASSERT_NE(texture, nullptr);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    }
    // The result points into pixels, so it is valid only until the next useTexture call or the end
    // of the fixture.
    RasterTexture ourTexture(bool bilinear) const { return {pixels.data(), texW, texH, bilinear}; }
    // SDL queues draw calls, so the surface may lack them until they are flushed. Call this after
    // the last SDL draw and before compare.
    void finishSdl() {
        SDL_RenderFlush(sdl);
        SDL_RenderPresent(sdl);
    }

    Picture ours, theirs;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> pixels;
    int texW = 0, texH = 0;
};

struct QuadCase {
    const char* name;
    float x, y, w, h;  // destination rectangle before rotation (pixels)
    double angle;      // degrees, clockwise on screen, about the rectangle's centre
    bool flipX, flipY;
    TexelRect src;
    Color4B color;
    BlendMode mode;
    bool bilinear;
    // Limits both the outline mismatches and the difference in drawn pixel counts.
    int maxEdgePixels;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

const TexelRect kWhole{0, 0, 32, 32};
const Color4B kWhite{255, 255, 255, 255};

// The 72 allowed at 37 degrees is half the perimeter of a 40 by 32 quad: (40 + 32) * 2 / 2. The
// quarter turn may ask for 0 because its edges land on whole pixels: the quad at (20, 20) is
// centred on (40, 36) and becomes 32 by 40, from (24, 16) to (56, 56).
const QuadCase kQuadCases[] = {
    {"translated", 10, 20, 32, 32, 0, false, false, kWhole, kWhite, BlendMode::BLEND, true, 0},
    {"translated, nearest", 50, 7, 32, 32, 0, false, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"copy", 10, 20, 32, 32, 0, false, false, kWhole, kWhite, BlendMode::COPY, true, 0},
    {"additive", 10, 20, 32, 32, 0, false, false, kWhole, kWhite, BlendMode::ADD, true, 0},
    {"colour and alpha modulated",
     30,
     30,
     32,
     32,
     0,
     false,
     false,
     kWhole,
     {200, 100, 50, 128},
     BlendMode::BLEND,
     true,
     0},
    {"modulated, additive",
     30,
     30,
     32,
     32,
     0,
     false,
     false,
     kWhole,
     {90, 255, 30, 200},
     BlendMode::ADD,
     true,
     0},
    {"sub-rectangle", 20, 20, 12, 20, 0, false, false, {8, 4, 12, 20}, kWhite, BlendMode::BLEND, true, 0},
    {"flipped x", 10, 20, 32, 32, 0, true, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"flipped y", 10, 20, 32, 32, 0, false, true, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"flipped both, sub-rectangle",
     10,
     20,
     16,
     16,
     0,
     true,
     true,
     {16, 0, 16, 16},
     kWhite,
     BlendMode::BLEND,
     false,
     0},
    {"scaled up, nearest", 5, 5, 80, 64, 0, false, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"scaled up, bilinear", 5, 5, 80, 64, 0, false, false, kWhole, kWhite, BlendMode::BLEND, true, 0},
    {"scaled down, nearest", 20, 30, 16, 24, 0, false, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"rotated 90", 20, 20, 40, 32, 90, false, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"rotated 180", 20, 20, 40, 32, 180, false, false, kWhole, kWhite, BlendMode::BLEND, false, 0},
    {"rotated 37, nearest", 25, 25, 40, 32, 37, false, false, kWhole, kWhite, BlendMode::BLEND, false, 72},
    {"rotated 37, bilinear", 25, 25, 40, 32, 37, false, false, kWhole, kWhite, BlendMode::BLEND, true, 72},
    {"rotated 37, flipped, modulated",
     25,
     25,
     40,
     32,
     37,
     true,
     false,
     kWhole,
     {255, 128, 64, 180},
     BlendMode::BLEND,
     false,
     72},
    {"rotated 37, additive", 25, 25, 40, 32, 37, false, false, kWhole, kWhite, BlendMode::ADD, false, 72},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RasterVsSdl.
class QuadVsSdl : public RasterVsSdl, public ::testing::WithParamInterface<QuadCase> {};

// Draws the case once through SDL and once through drawQuad, then compares. SDL takes an angle and
// flip flags, while drawQuad takes three corners, so both have to be turned into corner positions
// that describe the same picture.
TEST_P(QuadVsSdl, MatchesSdlsSoftwareRenderer) {
    const QuadCase& c = GetParam();
    // SDL
    SDL_SetTextureScaleMode(texture, c.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    SDL_SetTextureBlendMode(texture, sdlMode(c.mode));
    const SDL_Rect src{c.src.x, c.src.y, c.src.w, c.src.h};
    const SDL_FRect dst{c.x, c.y, c.w, c.h};
    const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    if (c.angle == 0 && flip == 0) {
        SDL_RenderCopyF(sdl, texture, &src, &dst);
    } else {
        // A null centre makes SDL rotate about the middle of dst, the same point as (cx, cy)
        // below.
        SDL_RenderCopyExF(sdl, texture, &src, &dst, c.angle, nullptr, SDL_RendererFlip(flip));
    }
    finishSdl();

    // Ours: the corners of the source rectangle, rotated about the centre.
    const double t = c.angle * M_PI / 180, cs = std::cos(t), sn = std::sin(t);
    const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
    // Turns an offset from the centre into a target position. As y grows downwards, positive
    // angles turn clockwise. In the 90 degree case the offset (-20, -16) becomes (16, -20), so
    // with the centre at (40, 36) the texture's top left corner lands at (56, 16), the top right
    // of the turned quad.
    auto corner = [&](double dx, double dy) {
        return Vec2(float(cx + dx * cs - dy * sn), float(cy + dx * sn + dy * cs));
    };
    // A flip only swaps which side each texture edge goes to, and the covered area stays the same.
    // With flipX and a width of 32, left is +16, so the texture's left edge is drawn on the right.
    const double left = c.flipX ? c.w / 2.0 : -c.w / 2.0, top = c.flipY ? c.h / 2.0 : -c.h / 2.0;
    SoftwareRasterizer r(ours.surface);
    // The corners are the texture's top left, top right and bottom left. They fix the
    // parallelogram, so the fourth is not passed.
    r.drawQuad(ourTexture(c.bilinear), c.src, corner(left, top), corner(-left, top), corner(left, -top),
               c.color, c.mode);

    const Comparison cmp = compare(ours, theirs);
    // Two untouched pictures would compare as equal, so this makes sure that SDL drew something.
    EXPECT_GT(cmp.drawnSdl, 0);
    EXPECT_EQ(cmp.interiorOff, 0) << cmp.firstInterior;
    EXPECT_LE(cmp.edgeOff, c.maxEdgePixels);
    EXPECT_NEAR(cmp.drawnOurs, cmp.drawnSdl, c.maxEdgePixels);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// "translated, nearest" becomes "translated__nearest", so two cases must differ in more than
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, QuadVsSdl, ::testing::ValuesIn(kQuadCases),
                         [](const ::testing::TestParamInfo<QuadCase>& info) {
                             std::string n = info.param.name;
                             // The cast keeps a negative char away from std::isalnum, where it
                             // would be undefined behaviour.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace

namespace {

// Triangles with per-vertex colours, textured or not, and solid rectangles.
struct ShapeCase {
    const char* name;
    bool textured;
    // When false, every vertex gets one shared colour, alpha included.
    bool varyingColour;
    BlendMode mode;
    bool clipped;
    int maxEdgePixels;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

const ShapeCase kShapeCases[] = {
    {"textured, one colour", true, false, BlendMode::BLEND, false, 40},
    {"textured, vertex colours", true, true, BlendMode::BLEND, false, 40},
    {"textured, vertex colours, additive", true, true, BlendMode::ADD, false, 40},
    {"solid, vertex colours", false, true, BlendMode::BLEND, false, 40},
    {"solid, one colour, copy", false, false, BlendMode::COPY, false, 40},
    {"textured, clipped", true, true, BlendMode::BLEND, true, 40},
};

class TrianglesVsSdl : public RasterVsSdl, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TrianglesVsSdl, MatchSdlsGeometry) {
    const ShapeCase& c = GetParam();
    // A fan of three triangles, two of them sharing edges, not a parallelogram.
    const Vertex v[5] = {
        {{48, 48}, {255, 255, 255, 255}, {0.5f, 0.5f}},
        {{10, 12}, {255, 40, 40, c.varyingColour ? std::uint8_t(90) : std::uint8_t(255)}, {0, 0}},
        {{86, 20}, {40, 255, 40, 255}, {1, 0}},
        {{80, 84}, {40, 40, 255, 200}, {1, 1}},
        {{14, 70}, {200, 200, 40, 255}, {0, 1}},
    };
    Vertex verts[5];
    for (int i = 0; i < 5; ++i) {
        verts[i] = v[i];
        if (!c.varyingColour) verts[i].color = Color4B(230, 180, 90, 160);
    }
    // All three triangles meet at vertex 0, and neighbours share the edges 0-2 and 0-3. In a
    // blending mode a pixel drawn by both neighbours would be blended twice, and as it lies inside
    // the fan it would count as an interior mismatch.
    const int idx[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    // Covers x from 20 to 69 and y from 15 to 54; the right and bottom limits, 70 and 55, are
    // outside.
    const SDL_Rect clip{20, 15, 50, 40};

    SDL_Vertex sv[5];
    for (int i = 0; i < 5; ++i)
        sv[i] = {{verts[i].position.x, verts[i].position.y},
                 {verts[i].color.r, verts[i].color.g, verts[i].color.b, verts[i].color.a},
                 {verts[i].uv.x, verts[i].uv.y}};
    if (c.clipped) SDL_RenderSetClipRect(sdl, &clip);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, sdlMode(c.mode));
    // SDL takes the blend mode from the texture for textured geometry and from the renderer for
    // untextured geometry, so both are set and either kind of case gets the right one.
    SDL_SetRenderDrawBlendMode(sdl, sdlMode(c.mode));
    SDL_RenderGeometry(sdl, c.textured ? texture : nullptr, sv, 5, idx, 9);
    finishSdl();

    SoftwareRasterizer r(ours.surface);
    if (c.clipped) r.setClip(clip.x, clip.y, clip.w, clip.h);
    const RasterTexture tex = ourTexture(false);
    // A null texture draws with the vertex colours alone. The uv values here run from 0 to 1
    // across the texture, unlike the source rectangle of drawQuad, which is in texels.
    r.drawTriangles(c.textured ? &tex : nullptr, verts, 5, idx, 9, c.mode);

    // Of the listed cases, only the solid one-colour copy is held to the tighter kTolerance.
    const bool approximate = c.textured || c.varyingColour;
    const Comparison cmp = compare(ours, theirs, approximate ? kTriangleTolerance : kTolerance);
    EXPECT_GT(cmp.drawnSdl, 0);
    EXPECT_EQ(cmp.interiorOff, 0) << cmp.firstInterior;
    EXPECT_LE(cmp.edgeOff, c.maxEdgePixels);
    EXPECT_NEAR(cmp.drawnOurs, cmp.drawnSdl, c.maxEdgePixels);
    // compare would file a stray pixel outside the clip under edges and allow up to maxEdgePixels
    // of them, so this demands the exact background there.
    if (c.clipped) {
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h) continue;
                ASSERT_EQ(ours.at(x, y), kBackground) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrianglesVsSdl, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(RasterVsSdl, SolidRectanglesAndClippedQuadsMatchSdl) {
    struct Rect4 {
        float x, y, w, h;
        Color4B color;
        BlendMode mode;
    };
    // The rectangles overlap and are drawn in order, so later ones blend with earlier results.
    // Where the second covers the opaque red one, its alpha of 128 gives about (127, 128, 50,
    // 255).
    const Rect4 rects[] = {
        {5, 5, 40, 30, {255, 0, 0, 255}, BlendMode::COPY},
        {25, 15, 50, 50, {0, 255, 100, 128}, BlendMode::BLEND},
        {10, 50, 70, 20, {90, 90, 30, 200}, BlendMode::ADD},
        {60, 0, 36, 96, {10, 20, 30, 0}, BlendMode::COPY},  // copies alpha 0 too
    };
    SoftwareRasterizer r(ours.surface);
    for (const Rect4& q : rects) {
        const SDL_FRect f{q.x, q.y, q.w, q.h};
        SDL_SetRenderDrawBlendMode(sdl, sdlMode(q.mode));
        SDL_SetRenderDrawColor(sdl, q.color.r, q.color.g, q.color.b, q.color.a);
        SDL_RenderFillRectF(sdl, &f);
        // fillRect takes the right and bottom edges where SDL takes a size: {25, 15, 50, 50}
        // becomes 25, 15, 75, 65.
        r.fillRect(q.x, q.y, q.x + q.w, q.y + q.h, q.color, q.mode);
    }
    // A scaled quad through a clip rectangle.
    const SDL_Rect clip{12, 30, 30, 41};
    // Set only after the rectangles, as setClip is on our side, so the clip limits the quad alone.
    SDL_RenderSetClipRect(sdl, &clip);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_FRect dst{0, 20, 64, 64};
    // A null source means the whole texture, matching kWhole below. The 32 texels cover 64 pixels,
    // so each texel fills a 2 by 2 block.
    SDL_RenderCopyF(sdl, texture, nullptr, &dst);
    finishSdl();
    r.setClip(clip.x, clip.y, clip.w, clip.h);
    r.drawQuad(ourTexture(false), kWhole, {0, 20}, {64, 20}, {0, 84}, kWhite, BlendMode::BLEND);

    const Comparison cmp = compare(ours, theirs);
    EXPECT_EQ(cmp.interiorOff, 0) << cmp.firstInterior;
    // Every edge here lies on a whole pixel, so no outline allowance is given.
    EXPECT_EQ(cmp.edgeOff, 0);
}

// Shapes that must draw nothing, or fill the target, without failing.
TEST(SoftwareRasterizer, DegenerateAndExtremeShapes) {
    Picture pic;
    SoftwareRasterizer r(pic.surface);
    const std::vector<std::uint32_t> px = gradientPixels(32, 32);
    const RasterTexture tex{px.data(), 32, 32, true};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        const char* name;
        Vec2 tl, tr, bl;
    };
    const Bad bad[] = {
        {"zero size", {40, 40}, {40, 40}, {40, 40}},
        {"zero width", {40, 40}, {40, 40}, {40, 80}},
        {"a line", {10, 10}, {50, 50}, {30, 30}},
        {"off to the left", {-500, 10}, {-400, 10}, {-500, 60}},
        {"below the target", {10, 1000}, {60, 1000}, {10, 1040}},
        {"NaN", {nan, 10}, {50, 10}, {10, 50}},
        {"infinite", {10, 10}, {inf, 10}, {10, 50}},
        {"infinitely far", {-inf, -inf}, {inf, -inf}, {-inf, inf}},
    };
    // The picture is not cleared between cases, so once one shape draws something, the later ones
    // fail as well; the first name reported is the one to look at.
    for (const Bad& b : bad) {
        r.drawQuad(tex, kWhole, b.tl, b.tr, b.bl, kWhite, BlendMode::COPY);
        // fillRect is tried only where the corners, read as an upright rectangle, are empty, not
        // finite or off the target. "a line" is left out, because its corners would give a real
        // rectangle from (10, 10) to (50, 30). A NaN width fails the <= 0 test and is let in by
        // the isfinite one.
        if (b.tr.x - b.tl.x <= 0 || b.bl.y - b.tl.y <= 0 || !std::isfinite(b.tr.x - b.tl.x) ||
            b.tl.x < -100 || b.tl.y > 100)
            r.fillRect(b.tl.x, b.tl.y, b.tr.x, b.bl.y, kWhite, BlendMode::COPY);
        const Vertex tri[3] = {{b.tl, kWhite, {0, 0}}, {b.tr, kWhite, {1, 0}}, {b.bl, kWhite, {0, 1}}};
        const int idx[3] = {0, 1, 2};
        r.drawTriangles(&tex, tri, 3, idx, 3, BlendMode::COPY);
        EXPECT_EQ(pic.drawnPixels(), 0) << b.name;
    }
    // Indices outside the vertices are skipped.
    const Vertex tri[3] = {{{0, 0}, kWhite, {0, 0}}, {{90, 0}, kWhite, {1, 0}}, {{0, 90}, kWhite, {0, 1}}};
    // Index 3 is one past the last vertex and -1 lies before the first. One bad index drops its
    // whole triangle, even though the other two are valid.
    const int wrong[6] = {0, 1, 3, -1, 1, 2};
    r.drawTriangles(&tex, tri, 3, wrong, 6, BlendMode::COPY);
    EXPECT_EQ(pic.drawnPixels(), 0);

    // One texel magnified ten million times and turned covers the target.
    const float big = 1e7f, c = std::cos(0.3f) * big, s = std::sin(0.3f) * big;
    const Vec2 centre(48, 48);
    // The sides are (c, s) and (-s, c), each ten million pixels long, and each corner is the
    // centre plus or minus half their sum or difference. The nearest side is about five million
    // pixels from the centre, so the whole target lies inside.
    r.drawQuad(tex, {5, 7, 1, 1}, centre - Vec2(c - s, s + c) * 0.5f, centre + Vec2(c + s, s - c) * 0.5f,
               centre - Vec2(c + s, s - c) * 0.5f, kWhite, BlendMode::COPY);
    EXPECT_EQ(pic.drawnPixels(), kW * kH);
    // The texel at x = 5, y = 7 is (70, 74, 142, 241). The target spans only about a
    // hundred-thousandth of it around its middle, so the corners and the centre must all show this
    // colour, with alpha copied as it is.
    const std::uint32_t texel = px[7 * 32 + 5];
    const Color4B want(texel & 0xff, (texel >> 8) & 0xff, (texel >> 16) & 0xff, texel >> 24);
    EXPECT_EQ(pic.at(0, 0), want);
    EXPECT_EQ(pic.at(48, 48), want);
    EXPECT_EQ(pic.at(kW - 1, kH - 1), want);
}

TEST_F(RasterVsSdl, AOneTexelTextureFillsItsQuadInEitherSampling) {
    // Replaces the 32 by 32 gradient that SetUp installed. With a single texel, bilinear sampling
    // has no neighbour to mix in.
    useTexture({0xff3080c0u}, 1, 1);  // r 0xc0, g 0x80, b 0x30
    // Both passes draw on the same pictures. The texel is opaque, so the second draw leaves no
    // trace of what was below.
    for (bool bilinear : {false, true}) {
        SDL_SetTextureScaleMode(texture, bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{10, 10, 40, 30};
        SDL_RenderCopyExF(sdl, texture, nullptr, &dst, 90, nullptr, SDL_FLIP_NONE);
        finishSdl();
        SoftwareRasterizer r(ours.surface);
        // Turned a quarter about the centre (30, 25).
        r.drawQuad(ourTexture(bilinear), {0, 0, 1, 1}, {45, 5}, {45, 45}, {15, 5}, kWhite, BlendMode::BLEND);
        const Comparison cmp = compare(ours, theirs);
        EXPECT_EQ(cmp.interiorOff, 0) << cmp.firstInterior;
        // The 40 by 30 rectangle at (10, 10) turned a quarter about (30, 25) covers x from 15 to
        // 45 and y from 5 to 45, which is 30 by 40 whole pixels.
        EXPECT_EQ(cmp.drawnOurs, 30 * 40);
        EXPECT_EQ(ours.at(30, 25), Color4B(0xc0, 0x80, 0x30, 255));
    }
}

// Blend functions SDL cannot draw: premultiplied alpha and plain addition.
TEST(SoftwareRasterizer, PremultipliedAndUnweightedBlendFunctions) {
    struct Case {
        BlendFunc func;
        Color4B src, dst, want;
    };
    // In the first case red is 100 + 200 * 127 / 255, about 200. In the second, source alpha 0
    // keeps the full target, so 250 + 20 is clamped to 255. ADDITIVE weights the source by its
    // alpha, 200 * 128 / 255 + 100, about 200, and leaves the target's alpha at 77. In the last,
    // 51 is a weight of one fifth for the colours, while alpha is 51 + 255 * 4 / 5 = 255.
    const Case cases[] = {
        // dst = src + dst·(1 − srcA)
        {BlendFunc::ALPHA_PREMULTIPLIED, {100, 50, 0, 128}, {200, 200, 200, 255}, {200, 150, 100, 255}},
        {BlendFunc::ALPHA_PREMULTIPLIED, {250, 10, 0, 0}, {20, 250, 20, 100}, {255, 255, 20, 100}},
        // dst = src + dst, alpha too
        {BlendFunc{BlendFunc::ONE, BlendFunc::ONE},
         {100, 50, 200, 60},
         {100, 50, 100, 60},
         {200, 100, 255, 120}},
        // the usual kinds, for their mapping
        {BlendFunc::ADDITIVE, {200, 100, 0, 128}, {100, 100, 100, 77}, {200, 150, 100, 77}},
        {BlendFunc::DISABLE, {1, 2, 3, 4}, {100, 100, 100, 255}, {1, 2, 3, 4}},
        {BlendFunc::ALPHA_NON_PREMULTIPLIED, {200, 0, 100, 51}, {0, 100, 0, 255}, {40, 80, 20, 255}},
    };
    for (const Case& c : cases) {
        Picture pic;
        SoftwareRasterizer r(pic.surface);
        // COPY stores the starting colour exactly, alpha included, so the next fill blends over
        // known values.
        r.fillRect(0, 0, 4, 4, c.dst, BlendMode::COPY);
        // Checks the choice of mode and its arithmetic together: a wrong mapping shows up as a
        // wrong colour.
        r.fillRect(0, 0, 4, 4, c.src, SoftwareRasterizer::blendModeFor(c.func));
        const Color4B got = pic.at(1, 1);
        // One step of difference is allowed for rounding. The int casts make the bytes print as
        // numbers, not characters.
        EXPECT_LE(channelDiff(got, c.want), 1) << c.func.src << "/" << c.func.dst << " got " << int(got.r)
                                               << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

}  // namespace
