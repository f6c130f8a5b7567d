// The rasteriser's runs: the SSE2 forms give exactly the pixels of the
// portable scalar forms (which the browser build uses), on a table of
// awkward pixels and on every run length that leaves a tail; the scalar
// blend gives the equation's values; and an opaque picture is copied only
// while copying and blending land the same pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/random.h"
#include "engine/render/software_rasterizer_rows.h"
#include "engine/render/software_rasterizer_spans.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"

namespace {

using namespace engine::raster;

Pixel rgba(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Pixels where rounding and saturation go wrong first: alpha 0, 1, 127,
// 128, 254 and 255, channels at 0 and 255.
std::vector<Pixel> awkwardPixels() {
    std::vector<Pixel> v;
    for (unsigned a : {0u, 1u, 127u, 128u, 254u, 255u})
        for (unsigned c : {0u, 1u, 128u, 254u, 255u}) v.push_back(rgba(c, 255 - c, c / 2, a));
    glimmora::Random rng(11);
    for (int i = 0; i < 200; ++i) v.push_back(Pixel(rng.randInt(0, 0x7fffffff)) * 2654435761u);
    return v;
}

TEST(RasterSpans, ScalarBlendGivesTheEquationsValues) {
    struct Case {
        const char* name;
        Pixel src, dst, expected;
    } cases[] = {
        {"half over opaque", rgba(200, 100, 50, 128), rgba(0, 0, 255, 255), rgba(100, 50, 152, 255)},
        {"opaque replaces", rgba(1, 2, 3, 255), rgba(90, 90, 90, 90), rgba(1, 2, 3, 255)},
        {"transparent keeps", rgba(1, 2, 3, 0), rgba(90, 91, 92, 93), rgba(90, 91, 92, 93)},
        {"alpha over transparent", rgba(255, 255, 255, 1), rgba(0, 0, 0, 0), rgba(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        Pixel d = c.dst;
        blendSpanScalar<BlendMode::BLEND>(&d, &c.src, 1);
        EXPECT_EQ(d, c.expected) << c.name;
    }
}

#ifdef GLIMMORA_RASTER_SSE2

TEST(RasterSpans, WideDivisionBy255RoundsAsTheScalarOne) {
    // Every value a product of two channels can take, eight lanes at a time.
    for (unsigned x = 0; x <= 255 * 255; x += 8) {
        alignas(16) std::uint16_t in[8], out[8];
        for (unsigned k = 0; k < 8; ++k) in[k] = std::uint16_t(std::min(x + k, 255u * 255u));
        _mm_store_si128(reinterpret_cast<__m128i*>(out),
                        sse2::div255(_mm_load_si128(reinterpret_cast<const __m128i*>(in))));
        for (unsigned k = 0; k < 8; ++k) ASSERT_EQ(out[k], div255(in[k])) << in[k];
    }
}

TEST(RasterSpans, WideBlendAndScalingGiveTheScalarPixels) {
    const std::vector<Pixel> px = awkwardPixels();
    const Modulation mods[] = {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 128, 1, 254}, {17, 200, 255, 128}};
    // Every source over every target, in runs of 0 to 9 pixels (tails of
    // one to three after the groups of four).
    for (int n = 0; n <= 9; ++n) {
        for (std::size_t first = 0; first + std::size_t(n) <= px.size(); first += std::size_t(n) + 1) {
            for (std::size_t target = 0; target < px.size(); target += 37) {
                std::vector<Pixel> dstA(static_cast<std::size_t>(n), px[target]), dstB = dstA;
                blendSpanSse2(dstA.data(), px.data() + first, n);
                blendSpanScalar<BlendMode::BLEND>(dstB.data(), px.data() + first, n);
                ASSERT_EQ(dstA, dstB) << "blend, run " << n << " from " << first;
                std::vector<Pixel> solidA(static_cast<std::size_t>(n), px[target]), solidB = solidA;
                blendSpanSse2<true>(solidA.data(), px.data() + first, n);
                blendSpanScalar<BlendMode::BLEND, true>(solidB.data(), px.data() + first, n);
                ASSERT_EQ(solidA, solidB) << "solid, run " << n << " from " << first;
            }
            for (const Modulation& m : mods) {
                std::vector<Pixel> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
                modulateSpanSse2(a.data(), px.data() + first, n, m);
                modulateSpanScalar(b.data(), px.data() + first, n, m);
                ASSERT_EQ(a, b) << "modulate, run " << n << " from " << first;
            }
        }
    }
}

TEST(RasterSpans, WideNearestSamplesAreTheScalarSamples) {
    // A 7 x 5 texture of distinct texels; views of all of it and of a part.
    std::vector<Pixel> tex(7 * 5);
    for (std::size_t i = 0; i < tex.size(); ++i) tex[i] = Pixel(i + 1) * 0x01010101u;
    const TexelView views[] = {{tex.data(), 7, 5, 0, 0, 7, 5}, {tex.data(), 7, 5, 2, 1, 5, 4}};
    struct Walk {
        const char* name;
        std::int32_t s, t, ds, dt;
    } walks[] = {
        {"across", 0x8000, 0x28000, 0x8000, 0},
        {"turned", 0x30000, -0x10000, 0x5a82, 0x5a82},
        {"backwards from outside", 0x90000, 0x70000, -0x12345, -0x9876},
        {"far outside (saturates)", 0x7f000000, -0x7f000000, 0x100000, -0x100000},
        {"still", 0x20000, 0x20000, 0, 0},
    };
    for (const TexelView& v : views)
        for (const Walk& w : walks)
            for (int n : {1, 3, 4, 5, 17}) {
                std::vector<Pixel> a(static_cast<std::size_t>(n) + 3), b(static_cast<std::size_t>(n));
                sampleNearestRunSse2(a.data(), n, v, w.s, w.t, w.ds, w.dt);
                sampleNearestRunScalar(b.data(), n, v, w.s, w.t, w.ds, w.dt);
                a.resize(std::size_t(n));
                EXPECT_EQ(a, b) << w.name << ", " << n << " steps, view from " << v.x0;
            }
}

TEST(RasterSpans, WideBilinearSamplesAreTheScalarSamples) {
    // Random texels, so that every channel of every weight shows.
    glimmora::Random rng(5);
    std::vector<Pixel> tex(40 * 30);
    for (Pixel& p : tex) p = Pixel(rng.randInt(0, 0x7fffffff)) * 2654435761u;
    const TexelView views[] = {{tex.data(), 40, 30, 0, 0, 40, 30}, {tex.data(), 40, 30, 7, 3, 30, 25}};
    struct Walk {
        const char* name;
        std::int32_t s, t, ds, dt;
    } walks[] = {
        {"upright, magnified", 0x10000, 0x58000, 0x3456, 0},
        {"upright, shrunk", 0x8000, 0x80000, 0x1c000, 0},
        {"turned", 0x20000, 0x18000, 0xb505, 0x7fff},
        {"turned backwards", 0x260000, 0x1a0000, -0xd123, -0x4567},
        {"down a column", 0x90000, 0x10000, 0, 0x9abc},
        {"still", 0x98765, 0x87654, 0, 0},
    };
    for (const TexelView& v : views)
        for (const Walk& w : walks)
            for (int n : {1, 4, 7, 16, 61}) {
                // Only the steps whose reads are inside, as the rasteriser uses them.
                int first = 0, end = 0;
                stepsInside<true>(v, w.s, w.t, w.ds, w.dt, n, first, end);
                if (first >= end) continue;
                const std::int32_t s = w.s + w.ds * first, t = w.t + w.dt * first;
                std::vector<Pixel> a(std::size_t(end - first)), b(a.size());
                sampleBilinearRunSse2(a.data(), end - first, v, s, t, w.ds, w.dt);
                sampleBilinearRunScalar(b.data(), end - first, v, s, t, w.ds, w.dt);
                EXPECT_EQ(a, b) << w.name << ", " << n << " steps, view from " << v.x0;
            }
}

// The rows of a shape: where a turned, flipped or upright parallelogram
// starts and ends on each row, and its first texel, as the scalar reference.
TEST(RasterSpans, WideRowsAreTheScalarRows) {
    struct Shape {
        const char* name;
        double ox, oy, ux, uy, vx, vy;
        bool named = true;  // drawn on some row
    };
    std::vector<Shape> shapes = {
        {"upright", 10, 20, 32, 0, 0, 24},
        {"upright, edges through pixel centres", 10.5, 20.5, 31, 0, 0, 23},
        {"quarter turn", 50, 10, 0, 30, -20, 0},
        {"mirrored", 60, 10, -30, 0, 0, 20},
        {"turned 37", 30, 5, 31.9, 24.1, -18.1, 23.9},
        {"turned, corners on pixel centres", 20.5, 0.5, 16, 16, -16, 16},
        {"a sliver", 5, 5.3, 80, 1e-3, 0, 0.4},
        {"huge", -1e7, -1e7, 2e7, 3e6, -3e6, 2e7},
    };
    glimmora::Random rng(9);
    for (int i = 0; i < 200; ++i)
        shapes.push_back({"random", rng.randReal(-20, 100), rng.randReal(-20, 100), rng.randReal(-60, 60),
                          rng.randReal(-60, 60), rng.randReal(-60, 60), rng.randReal(-60, 60), false});
    for (const Shape& p : shapes) {
        const double det = p.ux * p.vy - p.uy * p.vx;
        if (std::fabs(det) < 1e-9) continue;
        const double dadx = p.vy / det, dady = -p.vx / det, dbdx = -p.uy / det, dbdy = p.ux / det;
        const QuadRows q{(0.5 - p.ox) * dadx + (0.5 - p.oy) * dady,
                         dadx,
                         dady,
                         (0.5 - p.ox) * dbdx + (0.5 - p.oy) * dbdy,
                         dbdx,
                         dbdy,
                         dadx != 0 ? 1 / dadx : 0,
                         dbdx != 0 ? 1 / dbdx : 0,
                         3,
                         32,
                         0,
                         5,
                         0,
                         -24,
                         0,
                         96};
        const RowWalkSse2 wide(q);
        int drawn = 0;
        for (int y = -2; y < 100; ++y) {
            RowSpan a, b;
            const bool inWide = wide.row(y, a), inScalar = rowSpanScalar(q, y, b);
            ASSERT_EQ(inWide, inScalar) << p.name << ", row " << y;
            if (!inScalar) continue;
            ++drawn;
            EXPECT_EQ(a.lo, b.lo) << p.name << ", row " << y;
            EXPECT_EQ(a.hi, b.hi) << p.name << ", row " << y;
            EXPECT_EQ(a.s, b.s) << p.name << ", row " << y;
            EXPECT_EQ(a.t, b.t) << p.name << ", row " << y;
        }
        if (p.named) {
            EXPECT_GT(drawn, 0) << p.name;
        }
    }
}

#endif

class OpaquePictureTest : public enginetest::EngineFixture {};

TEST_F(OpaquePictureTest, IsCopiedOnlyWhileItsPixelsAndColourAreOpaque) {
    attachRenderer(64, 64);
    engine::Scene* scene = runScene();
    director()->setClearColor(engine::Color4B(0, 0, 200, 255));
    engine::Texture2D* solid = solidTexture("opaque-red", engine::Color4B(200, 0, 0, 255), 8, 8);
    ASSERT_TRUE(solid->isOpaque());
    engine::Sprite* s = engine::Sprite::createWithTexture(solid);
    s->setPosition(32, 32);
    scene->addChild(s);
    frames(1);
    EXPECT_EQ(pixelAt(32, 32), engine::Color4B(200, 0, 0, 255));

    // Faded, it is blended over the clear colour.
    s->setOpacity(128);
    frames(1);
    EXPECT_EQ(pixelAt(32, 32), engine::Color4B(100, 0, 100, 255));

    // New pixels with one translucent texel: no longer opaque.
    s->setOpacity(255);
    std::vector<std::uint8_t> px(8 * 8 * 4, 255);
    px[3] = 0;
    engine::Image* img = engine::Image::create();
    img->initWithRawData(px.data(), 8, 8);
    ASSERT_TRUE(solid->initWithImage(img));
    EXPECT_FALSE(solid->isOpaque());
    frames(1);
    EXPECT_EQ(pixelAt(28.5f, 35.5f), engine::Color4B(0, 0, 200, 255));  // the transparent texel
    EXPECT_EQ(pixelAt(32, 32), engine::Color4B(255, 255, 255, 255));
}

}  // namespace
