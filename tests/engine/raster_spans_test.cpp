// The rasteriser's runs: the SSE2 and AVX2 forms give exactly the pixels
// of the portable scalar forms (which the browser build uses), on a table
// of awkward pixels and on every run length that leaves a tail; the scalar
// blend gives the equation's values; an opaque picture is copied only
// while copying and blending land the same pixels; and a picture of alpha
// 0 or 255 lands through the select exactly as blended.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/software_rasterizer_avx2.h"
#include "engine/render/software_rasterizer_rows.h"
#include "engine/render/software_rasterizer_spans.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"

namespace {

using namespace engine::raster;

// Red sits in the lowest byte and alpha in the highest, which on a little-endian machine is the R,
// G, B, A byte order of the SDL_PIXELFORMAT_RGBA32 surfaces used further down. The channels are
// not masked, so a value above 255 would spill into the next one.
Pixel rgba(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Pixels where rounding and saturation go wrong first: alpha 0, 1, 127,
// 128, 254 and 255, channels at 0 and 255.
std::vector<Pixel> awkwardPixels() {
    std::vector<Pixel> v;
    // Six alphas times five channel values give 30 pixels. Red and green run in opposite
    // directions, so one pixel can hold both extremes: c = 255 with a = 128 gives (255, 0, 127,
    // 128).
    for (unsigned a : {0u, 1u, 127u, 128u, 254u, 255u})
        for (unsigned c : {0u, 1u, 128u, 254u, 255u}) v.push_back(rgba(c, 255 - c, c / 2, a));
    glimmora::Random rng(11);
    // The draw never sets the top bit, so on its own it would leave every alpha below 128. The
    // multiplication wraps modulo 2^32 and spreads the value over all four channels, and because
    // the factor is odd, different draws stay different pixels. With the 30 above, the table holds
    // 230.
    for (int i = 0; i < 200; ++i) v.push_back(Pixel(rng.randInt(0, 0x7fffffff)) * 2654435761u);
    return v;
}

// Each channel is source times alpha plus target times (255 - alpha), over 255 and rounded; alpha
// adds the source's own alpha unweighted. In the first case blue is (50 * 128 + 255 * 127) / 255 =
// 152.1, so 152, and alpha is 128 + 127 = 255. The last case pins the alpha rule: weighted by
// itself, an alpha of 1 would vanish instead of landing as 1.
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

// Sources of alpha 0 and 255 only, over every awkward target: the select
// (scalar, SSE2 and AVX2) gives what BLEND gives, and the AVX2 blend what
// the scalar one does, on runs with every tail after groups of eight.
TEST(RasterSpans, SelectOfBinaryAlphaIsTheBlendAndWideFormsAgree) {
    const std::vector<Pixel> targets = awkwardPixels();
    std::vector<Pixel> binary;
    // The lowest bit of the old alpha picks the new one: 1, 127 and 255 become 255, while 0, 128
    // and 254 become 0. The colour under a cleared alpha is kept, so a select that let it through
    // would show.
    for (Pixel p : targets) binary.push_back((p & 0x00ffffffu) | ((p & 0x01000000u) ? 0xff000000u : 0));
    // Lengths 8 to 15 leave every tail of 0 to 7 after one group of eight, 16 to 19 go through two
    // groups, and length 0 must touch nothing.
    for (int n = 0; n <= 19; ++n) {
        // Stepping by n + 1 moves the start along the table without repeating a run, and still
        // advances when n is 0. The bound keeps the last run inside the table; it serves for
        // targets as well, since both lists have the same length.
        for (std::size_t first = 0; first + std::size_t(n) <= binary.size(); first += std::size_t(n) + 1) {
            for (std::size_t target = 0; target < targets.size(); target += 29) {
                // The whole run lies over one target colour, so a pixel that differs from its
                // neighbours owes it to its source or its place in the run.
                const std::vector<Pixel> dst(static_cast<std::size_t>(n), targets[target]);
                // The scalar BLEND result is the reference for the selects and the wide blend
                // below, so each form starts from its own untouched copy of dst.
                std::vector<Pixel> blended = dst, selected = dst;
                blendSpanScalar<BlendMode::BLEND>(blended.data(), binary.data() + first, n);
                blendSpanScalar<BlendMode::MASKED>(selected.data(), binary.data() + first, n);
                ASSERT_EQ(selected, blended) << "scalar select, run " << n << " from " << first;
#ifdef GLIMMORA_RASTER_SSE2
                std::vector<Pixel> wide = dst;
                maskedSpanSse2(wide.data(), binary.data() + first, n);
                ASSERT_EQ(wide, blended) << "SSE2 select, run " << n << " from " << first;
#endif
#ifdef GLIMMORA_RASTER_AVX2
                // Running AVX2 instructions on a processor without them would crash the test. The
                // scalar and SSE2 checks for this target are already done, so skipping to the next
                // one loses nothing.
                if (!avx2Available()) continue;
                std::vector<Pixel> wideSelect = dst, wideBlend = dst, anyBlend = dst, anyScalar = dst;
                blendSpanAvx2<BlendMode::MASKED>(wideSelect.data(), binary.data() + first, n);
                ASSERT_EQ(wideSelect, blended) << "AVX2 select, run " << n << " from " << first;
                blendSpanAvx2<BlendMode::BLEND>(wideBlend.data(), binary.data() + first, n);
                ASSERT_EQ(wideBlend, blended) << "AVX2 blend, run " << n << " from " << first;
                // Translucent sources too.
                blendSpanAvx2<BlendMode::BLEND>(anyBlend.data(), targets.data() + first, n);
                blendSpanScalar<BlendMode::BLEND>(anyScalar.data(), targets.data() + first, n);
                ASSERT_EQ(anyBlend, anyScalar) << "AVX2 blend, translucent, run " << n << " from " << first;
#endif
            }
        }
    }
}

#ifdef GLIMMORA_RASTER_SSE2

// The division is checked over its full input range, 0 to 65025, because the blends rest on it:
// one value rounded differently would shift a channel by one for some pairs of colours only, which
// a table of sample pixels could miss.
TEST(RasterSpans, WideDivisionBy255RoundsAsTheScalarOne) {
    // Every value a product of two channels can take, eight lanes at a time.
    for (unsigned x = 0; x <= 255 * 255; x += 8) {
        // The aligned load and store need addresses that are multiples of 16; without alignas they
        // could fault.
        alignas(16) std::uint16_t in[8], out[8];
        // The last group starts at 65024, so its first two lanes hold 65024 and 65025 and the
        // clamp repeats 65025 in the other six, keeping out values that no product of two channels
        // can reach.
        for (unsigned k = 0; k < 8; ++k) in[k] = std::uint16_t(std::min(x + k, 255u * 255u));
        _mm_store_si128(reinterpret_cast<__m128i*>(out),
                        sse2::div255(_mm_load_si128(reinterpret_cast<const __m128i*>(in))));
        for (unsigned k = 0; k < 8; ++k) ASSERT_EQ(out[k], div255(in[k])) << in[k];
    }
}

TEST(RasterSpans, WideBlendAndScalingGiveTheScalarPixels) {
    const std::vector<Pixel> px = awkwardPixels();
    // The modulations are the one that should change nothing, the one that clears everything, and
    // two uneven ones whose channels differ, so that a factor applied to the wrong channel shows.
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
                // The blend above has already written to dstA and dstB, so this variant needs
                // fresh targets. Both forms take the same template flag and are compared only with
                // each other.
                std::vector<Pixel> solidA(static_cast<std::size_t>(n), px[target]), solidB = solidA;
                blendSpanSse2<true>(solidA.data(), px.data() + first, n);
                blendSpanScalar<BlendMode::BLEND, true>(solidB.data(), px.data() + first, n);
                ASSERT_EQ(solidA, solidB) << "solid, run " << n << " from " << first;
            }
            // Modulation writes to a separate output and reads no target, so it is checked once
            // per run, outside the loop over targets.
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
    // Texel i holds i + 1 in all four bytes, from 0x01010101 to 0x23232323, so a sample tells
    // exactly which texel was read. None is 0, the value the output vectors start with, so a pixel
    // left unwritten shows too.
    for (std::size_t i = 0; i < tex.size(); ++i) tex[i] = Pixel(i + 1) * 0x01010101u;
    // The second view begins at column 2, row 1 of the same texels. What lies outside it has
    // values of its own, so a form that limited its reads to the texture instead of the view would
    // differ.
    const TexelView views[] = {{tex.data(), 7, 5, 0, 0, 7, 5}, {tex.data(), 7, 5, 2, 1, 5, 4}};
    // Start and step for each axis. In the far outside walk, s reaches 0x7f000000 + 16 * 0x100000
    // = 0x80000000 at step 16, one more than a signed 32-bit value can hold, so only the run of 17
    // gets there.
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
                // The wide form gets room to finish its last group of four: 5 steps may fill 8
                // pixels, which is n + 3. The resize below cuts the surplus off, since only the
                // first n pixels have to agree.
                std::vector<Pixel> a(static_cast<std::size_t>(n) + 3), b(static_cast<std::size_t>(n));
                sampleNearestRunSse2(a.data(), n, v, w.s, w.t, w.ds, w.dt);
                sampleNearestRunScalar(b.data(), n, v, w.s, w.t, w.ds, w.dt);
                a.resize(std::size_t(n));
                EXPECT_EQ(a, b) << w.name << ", " << n << " steps, view from " << v.x0;
#ifdef GLIMMORA_RASTER_AVX2
                if (avx2Available()) {
                    // The same allowance for groups of eight: 17 steps may fill 24 pixels, which
                    // is n + 7.
                    std::vector<Pixel> c(static_cast<std::size_t>(n) + 7);
                    sampleNearestRunAvx2(c.data(), n, v, w.s, w.t, w.ds, w.dt);
                    c.resize(std::size_t(n));
                    EXPECT_EQ(c, b) << "AVX2, " << w.name << ", " << n << " steps, view from " << v.x0;
                }
#endif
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
                // The bilinear runs are given only steps that stepsInside has approved for this
                // view, the half-open range from first to end. A walk with no such step is left
                // out.
                stepsInside<true>(v, w.s, w.t, w.ds, w.dt, n, first, end);
                if (first >= end) continue;
                // The run has to start at the first approved step, so the start moves along by
                // that many steps: with s = 0x8000, ds = 0x1c000 and first = 3 it becomes 0x5c000.
                const std::int32_t s = w.s + w.ds * first, t = w.t + w.dt * first;
                // Unlike the nearest runs, the output is exactly as long as the run, so the wide
                // form has no room to write past its end.
                std::vector<Pixel> a(std::size_t(end - first)), b(a.size());
                sampleBilinearRunSse2(a.data(), end - first, v, s, t, w.ds, w.dt);
                sampleBilinearRunScalar(b.data(), end - first, v, s, t, w.ds, w.dt);
                EXPECT_EQ(a, b) << w.name << ", " << n << " steps, view from " << v.x0;
            }
}

// The rows of a shape: where a turned, flipped or upright parallelogram
// starts and ends on each row, and its first texel, as the scalar reference.
TEST(RasterSpans, WideRowsAreTheScalarRows) {
    // A corner o and two edge vectors u and v. The flag stays true for the shapes listed by hand,
    // which must be drawn on some row; random ones clear it, since they may miss every row tested.
    struct Shape {
        const char* name;
        double ox, oy, ux, uy, vx, vy;
        bool named = true;  // drawn on some row
    };
    // The awkward cases are ties and extremes. With edges at 10.5 and 41.5, pixel centres lie
    // exactly on both sides of the shape, so both forms must break the tie alike. The sliver
    // covers only y 5.3 to about 5.7, so row 5, with its centre at 5.5, is the only one it can
    // meet.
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
        // The determinant is the signed area of the parallelogram. Near zero the edges are
        // parallel or missing and the inverse below does not exist, so the shape is skipped.
        const double det = p.ux * p.vy - p.uy * p.vx;
        if (std::fabs(det) < 1e-9) continue;
        // The inverse of the matrix of u and v: how far a (along u) and b (along v) move for one
        // pixel in x or y. For the first shape det is 32 * 24 = 768, so dadx is 1/32, dbdy is 1/24
        // and the other two are zero.
        const double dadx = p.vy / det, dady = -p.vx / det, dbdx = -p.uy / det, dbdy = p.ux / det;
        // Here a and b are taken at the centre of pixel (0, 0), hence the 0.5. For the first shape
        // b starts at (0.5 - 20) / 24 = -0.8125 and grows by 1/24 a row, so it lies between 0 and
        // 1 on rows 20 to 43. The reciprocals are 0 where a coordinate does not change along a
        // row, which avoids dividing by zero.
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
        // Rows above and below most of the listed shapes are asked for too, because the forms must
        // also agree on which rows are not drawn.
        for (int y = -2; y < 100; ++y) {
            RowSpan a, b;
            const bool inWide = wide.row(y, a), inScalar = rowSpanScalar(q, y, b);
            ASSERT_EQ(inWide, inScalar) << p.name << ", row " << y;
#ifdef GLIMMORA_RASTER_AVX2
            // The four-row form does not take every quad, so usable has to be asked as well as the
            // processor.
            if (avx2Available() && avx2::RowWalk4::usable(q)) {
                // Four rows from y: the first is this one.
                RowSpan four[4];
                avx2::rowSpans4Avx2(q, y, four);
                const RowSpan& c = four[0];
                // The four-row form marks a row that is not drawn by lo not being below hi, where
                // the scalar one returns false.
                ASSERT_EQ(c.lo < c.hi, inScalar) << "four rows, " << p.name << ", row " << y;
                if (inScalar) {
                    EXPECT_TRUE(c.lo == b.lo && c.hi == b.hi && c.s == b.s && c.t == b.t)
                        << "four rows, " << p.name << ", row " << y;
                }
                // As y moves on by one each time, the groups overlap, and a row is checked in each
                // of the four places it can take in a group.
                for (int k = 1; k < 4; ++k) {
                    RowSpan later;
                    const bool in = rowSpanScalar(q, y + k, later);
                    ASSERT_EQ(four[k].lo < four[k].hi, in) << "four rows, " << p.name << ", row " << y + k;
                    if (in) {
                        EXPECT_TRUE(four[k].lo == later.lo && four[k].hi == later.hi &&
                                    four[k].s == later.s && four[k].t == later.t)
                            << "four rows, " << p.name << ", row " << y + k;
                    }
                }
            }
#endif
            // With nothing drawn there is no span to compare. This comes after the four-row check
            // so that empty rows are checked there too.
            if (!inScalar) continue;
            ++drawn;
            EXPECT_EQ(a.lo, b.lo) << p.name << ", row " << y;
            EXPECT_EQ(a.hi, b.hi) << p.name << ", row " << y;
            EXPECT_EQ(a.s, b.s) << p.name << ", row " << y;
            EXPECT_EQ(a.t, b.t) << p.name << ", row " << y;
        }
        // Without this, two forms that both found no rows at all would pass.
        if (p.named) {
            EXPECT_GT(drawn, 0) << p.name;
        }
    }
}

#endif

// Whole quads: a picture of alpha 0 and 255 drawn through the select (and
// through the AVX2 runs where the processor has them) gives the pixels the
// blend gives, for every blend mode, tints, fades, filtering and clips; a
// picture with other alphas is never taken for one.
TEST(RasterQuads, BinaryAlphaAndAvx2FormsLandTheBlendedPixels) {
    constexpr int kSize = 96;
    glimmora::Random rng(21);
    // The texture, background and quads all draw from the one generator, so reordering these steps
    // changes every picture that follows.
    auto texture = [&](bool binary, int w, int h) {
        std::vector<Pixel> px(std::size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Pixel c = Pixel(rng.randInt(0, 0x7fffffff)) * 2654435761u;
                // In a binary picture, texels whose centre is within w / 2 of the middle are
                // opaque. The 26 x 26 one becomes a disc; in the 41 x 13 one the radius of 20.5
                // reaches nearly everything, and only two texels in each corner (offsets 20
                // across, 5 and 6 down) stay clear.
                const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
                const Pixel a = binary ? (d < w / 2.0 ? 0xff000000u : 0) : (c & 0xff000000u);
                px[std::size_t(y * w + x)] = (c & 0x00ffffffu) | a;
            }
        return px;
    };
    const std::vector<Pixel> disc = texture(true, 26, 26), wide = texture(true, 41, 13),
                             mixed = texture(false, 26, 26);
    struct Picture {
        const char* name;
        const std::vector<Pixel>* px;
        int w, h;
        bool binary;
    } pictures[] = {
        {"disc", &disc, 26, 26, true}, {"wide", &wide, 41, 13, true}, {"translucent", &mixed, 26, 26, false}};
    const engine::Color4B colours[] = {
        {255, 255, 255, 255}, {255, 128, 1, 255}, {255, 255, 255, 128}, {40, 200, 90, 200}};
    using Mode = engine::SoftwareRasterizer::BlendMode;
    const Mode modes[] = {Mode::COPY, Mode::BLEND, Mode::ADD, Mode::PREMULTIPLIED, Mode::ADD_UNWEIGHTED};

    std::vector<Pixel> background(kSize * kSize);
    for (Pixel& p : background) p = Pixel(rng.randInt(0, 0x7fffffff)) * 2654435761u;
    // Owns its surface and frees it at the end of a draw. It must not be copied, as both copies
    // would free the same surface.
    struct Target {
        SDL_Surface* surface;
        explicit Target(const std::vector<Pixel>& bg) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
            // Row by row, because the surface's pitch may be more than the 384 bytes of a row of
            // 96 pixels.
            for (int y = 0; y < kSize; ++y)
                std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                            bg.data() + y * kSize, kSize * 4);
        }
        ~Target() { SDL_FreeSurface(surface); }
        std::vector<Pixel> pixels() const {
            std::vector<Pixel> v(kSize * kSize);
            for (int y = 0; y < kSize; ++y)
                std::memcpy(v.data() + y * kSize,
                            static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, kSize * 4);
            return v;
        }
    };
    // Reference: told nothing of the alphas, SSE2 runs (or scalar ones).
    auto draw = [&](const Picture& pic, bool told, bool avx2, bool bilinear, const engine::Color4B& colour,
                    Mode mode, const float* quad, const int* clip, bool asTriangles) {
        // Every draw starts from the same background, so results can be compared whole, including
        // pixels that the quad or clip should leave alone.
        Target t(background);
        engine::SoftwareRasterizer r(t.surface);
        r.setClip(clip[0], clip[1], clip[2], clip[3]);
#ifdef GLIMMORA_RASTER_AVX2
        // This flag is shared by the whole process, so it is set before drawing and put back to
        // true afterwards; otherwise a draw without AVX2 would also turn it off for later tests.
        avx2Allowed() = avx2;
#else
        (void)avx2;
#endif
        // The last field is the claim that all alphas are 0 or 255. It is never made for the
        // translucent picture, even when told is set.
        const engine::RasterTexture tex{pic.px->data(), pic.w, pic.h, bilinear, false, told && pic.binary};
        const engine::Vec2 tl(quad[0], quad[1]), tr(quad[2], quad[3]), bl(quad[4], quad[5]);
        if (asTriangles) {
            // The fourth corner follows from the other three, as the shape is a parallelogram. The
            // two triangles share the diagonal from tl to br, so a pixel drawn twice or missed
            // there would show if the forms differed.
            const engine::Vec2 br = tr + bl - tl;
            const engine::Vertex v[4] = {
                {tl, colour, {0, 0}}, {tr, colour, {1, 0}}, {br, colour, {1, 1}}, {bl, colour, {0, 1}}};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            r.drawTriangles(&tex, v, 4, idx, 6, mode);
        } else {
            r.drawQuad(tex, engine::TexelRect{0, 0, pic.w, pic.h}, tl, tr, bl, colour, mode);
        }
#ifdef GLIMMORA_RASTER_AVX2
        avx2Allowed() = true;
#endif
        return t.pixels();
    };
    int compared = 0;
    for (int i = 0; i < 40; ++i) {
        const float cx = float(rng.randReal(-10, kSize + 10)), cy = float(rng.randReal(-10, kSize + 10));
        const float angle = float(rng.randReal(0, 6.2832)), scale = float(rng.randReal(0.4, 2.5));
        // Half of the 26-pixel side, turned and scaled; the corners are the centre plus or minus
        // these. Centres lie up to 10 pixels outside the target, so some quads are cut by its
        // edges.
        const float c = std::cos(angle) * 13 * scale, sn = std::sin(angle) * 13 * scale;
        // Upright and one to one now and then (whole rows, no sampling).
        const bool upright = i % 8 == 0;
        // In the order tl, tr, bl. An upright quad has whole-number corners and sides of 26, which
        // is one to one for the two 26 x 26 pictures, while the 41 x 13 one is still resampled.
        const float quad[6] = {
            upright ? std::round(cx) : cx - c + sn,      upright ? std::round(cy) : cy - sn - c,
            upright ? std::round(cx) + 26 : cx + c + sn, upright ? std::round(cy) : cy + sn - c,
            upright ? std::round(cx) : cx - c - sn,      upright ? std::round(cy) + 26 : cy - sn + c};
        const int clip[4] = {i % 3 == 0 ? rng.randInt(0, 40) : 0, i % 3 == 0 ? rng.randInt(0, 40) : 0,
                             i % 3 == 0 ? rng.randInt(10, 60) : kSize,
                             i % 3 == 0 ? rng.randInt(10, 60) : kSize};
        for (const Picture& pic : pictures)
            for (const engine::Color4B& colour : colours)
                for (Mode mode : modes)
                    for (bool bilinear : {false, true})
                        for (bool triangles : {false, true}) {
                            // The three draws below change one thing at a time from this
                            // reference: the binary claim alone, the claim with AVX2, and AVX2
                            // alone. A failure therefore points to the form at fault.
                            const std::vector<Pixel> ref =
                                draw(pic, false, false, bilinear, colour, mode, quad, clip, triangles);
                            ASSERT_EQ(draw(pic, true, false, bilinear, colour, mode, quad, clip, triangles),
                                      ref)
                                << pic.name << " as binary, quad " << i << ", mode " << int(mode);
                            ASSERT_EQ(draw(pic, true, true, bilinear, colour, mode, quad, clip, triangles),
                                      ref)
                                << pic.name << " with AVX2, quad " << i << ", mode " << int(mode);
                            ASSERT_EQ(draw(pic, false, true, bilinear, colour, mode, quad, clip, triangles),
                                      ref)
                                << pic.name << " AVX2 blend, quad " << i << ", mode " << int(mode);
                            ++compared;
                        }
    }
    // Guards against loops that compare nothing; as they stand, the count is 40 * 3 * 4 * 5 * 2 *
    // 2 = 9600.
    EXPECT_GT(compared, 0);
}

class OpaquePictureTest : public enginetest::EngineFixture {};

TEST_F(OpaquePictureTest, KnowsWhenEveryAlphaIsNoneOrFull) {
    struct Case {
        const char* name;
        std::uint8_t alphas[3];
        bool binary, opaque;
    } cases[] = {
        {"opaque", {255, 255, 255}, true, true}, {"holes", {0, 255, 0}, true, false},
        {"all clear", {0, 0, 0}, true, false},   {"one at 254", {255, 254, 0}, false, false},
        {"one at 1", {0, 1, 255}, false, false}, {"one at 128", {128, 255, 255}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> px(3 * 4, 200);
        // Alpha is the fourth byte of each texel; the colour bytes stay at 200 and must not affect
        // the answer.
        for (int i = 0; i < 3; ++i) px[std::size_t(i * 4 + 3)] = c.alphas[i];
        engine::Image* img = engine::Image::create();
        img->initWithRawData(px.data(), 3, 1);
        // The texture starts with alpha 4 throughout, so it is neither binary nor opaque, and a
        // true answer later can only come from the new image.
        engine::Texture2D* t = solidTexture(c.name, engine::Color4B(1, 2, 3, 4), 2, 2);
        EXPECT_FALSE(t->isBinaryAlpha()) << c.name;
        ASSERT_TRUE(t->initWithImage(img)) << c.name;
        EXPECT_EQ(t->isBinaryAlpha(), c.binary) << c.name;
        EXPECT_EQ(t->isOpaque(), c.opaque) << c.name;
    }
}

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
    // Red is 200 * 128 / 255 = 100.4 and blue is 200 * 127 / 255 = 99.6, both landing as 100. A
    // plain copy would have left no blue.
    EXPECT_EQ(pixelAt(32, 32), engine::Color4B(100, 0, 100, 255));

    // New pixels with one translucent texel: no longer opaque.
    s->setOpacity(255);
    std::vector<std::uint8_t> px(8 * 8 * 4, 255);
    // Byte 3 is the alpha of the first texel; everything else stays opaque white.
    px[3] = 0;
    engine::Image* img = engine::Image::create();
    img->initWithRawData(px.data(), 8, 8);
    // The same texture object, already held by the sprite, gets new pixels, so its opacity has to
    // be worked out again. If the old answer were kept, the clear texel would be copied as it is
    // instead of showing the clear colour.
    ASSERT_TRUE(solid->initWithImage(img));
    EXPECT_FALSE(solid->isOpaque());
    frames(1);
    // The 8 x 8 sprite centred on (32, 32) covers 28 to 36 on both axes. The first texel is at the
    // top left and y runs upwards, so its centre is at (28.5, 35.5).
    EXPECT_EQ(pixelAt(28.5f, 35.5f), engine::Color4B(0, 0, 200, 255));  // the transparent texel
    EXPECT_EQ(pixelAt(32, 32), engine::Color4B(255, 255, 255, 255));
}

}  // namespace
