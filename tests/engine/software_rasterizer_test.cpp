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
// drawn pixel counts agree within the same number.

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

constexpr int kW = 96, kH = 96;
constexpr int kTolerance = 3;
constexpr Color4B kBackground{20, 40, 200, 255};

// 32 × 32, channels changing by at most 2 per texel (so that half a texel of
// disagreement stays within the tolerance) but far apart across the texture,
// so a wrong flip, rotation or sub-rectangle shows.
std::vector<std::uint32_t> gradientPixels(int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = 60 + 2 * x, g = 60 + 2 * y, b = 150 - x - y / 2, a = 255 - 2 * y;
            px[std::size_t(y * w + x)] = r | (g << 8) | (b << 16) | (a << 24);
        }
    return px;
}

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

struct Picture {
    SDL_Surface* surface = nullptr;
    Picture() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(
            surface, nullptr,
            SDL_MapRGBA(surface->format, kBackground.r, kBackground.g, kBackground.b, kBackground.a));
    }
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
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

int channelDiff(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

struct Comparison {
    int interiorOff = 0, edgeOff = 0, drawnOurs = 0, drawnSdl = 0;
    std::string firstInterior;
};

Comparison compare(const Picture& ours, const Picture& sdl) {
    Comparison c;
    c.drawnOurs = ours.drawnPixels();
    c.drawnSdl = sdl.drawnPixels();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color4B a = ours.at(x, y), b = sdl.at(x, y);
            if (channelDiff(a, b) <= kTolerance) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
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
    void SetUp() override {
        sdl = SDL_CreateSoftwareRenderer(theirs.surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        useTexture(gradientPixels(32, 32), 32, 32);
    }
    void TearDown() override {
        if (texture) SDL_DestroyTexture(texture);
        if (sdl) SDL_DestroyRenderer(sdl);
    }
    void useTexture(std::vector<std::uint32_t> px, int w, int h) {
        if (texture) SDL_DestroyTexture(texture);
        pixels = std::move(px);
        texW = w;
        texH = h;
        texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        ASSERT_NE(texture, nullptr);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    }
    RasterTexture ourTexture(bool bilinear) const { return {pixels.data(), texW, texH, bilinear}; }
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
    int maxEdgePixels;
};
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

const TexelRect kWhole{0, 0, 32, 32};
const Color4B kWhite{255, 255, 255, 255};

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

class QuadVsSdl : public RasterVsSdl, public ::testing::WithParamInterface<QuadCase> {};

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
        SDL_RenderCopyExF(sdl, texture, &src, &dst, c.angle, nullptr, SDL_RendererFlip(flip));
    }
    finishSdl();

    // Ours: the corners of the source rectangle, rotated about the centre.
    const double t = c.angle * M_PI / 180, cs = std::cos(t), sn = std::sin(t);
    const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
    auto corner = [&](double dx, double dy) {
        return Vec2(float(cx + dx * cs - dy * sn), float(cy + dx * sn + dy * cs));
    };
    const double left = c.flipX ? c.w / 2.0 : -c.w / 2.0, top = c.flipY ? c.h / 2.0 : -c.h / 2.0;
    SoftwareRasterizer r(ours.surface);
    r.drawQuad(ourTexture(c.bilinear), c.src, corner(left, top), corner(-left, top), corner(left, -top),
               c.color, c.mode);

    const Comparison cmp = compare(ours, theirs);
    EXPECT_GT(cmp.drawnSdl, 0);
    EXPECT_EQ(cmp.interiorOff, 0) << cmp.firstInterior;
    EXPECT_LE(cmp.edgeOff, c.maxEdgePixels);
    EXPECT_NEAR(cmp.drawnOurs, cmp.drawnSdl, c.maxEdgePixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuadVsSdl, ::testing::ValuesIn(kQuadCases),
                         [](const ::testing::TestParamInfo<QuadCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
