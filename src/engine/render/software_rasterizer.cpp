/*
 * Draws textured quads, triangles and solid rectangles into a 32-bit SDL surface on the CPU. A
 * draw call rejects unusable input, cuts its area to the clip, then picks one template instance
 * for blend mode, sampling and tint, so those choices stay out of the pixel loops. Quads at one
 * texel per pixel copy whole rows; others become a Parallelogram, which fill() inverts to step
 * through texels in 16.16 fixed point. drawTriangles() sends index pairs that form a parallelogram
 * down that same path and scan-converts the rest. The constructor must have set the size and clip
 * first, since row() checks no bounds.
 */
#include "engine/render/software_rasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/software_rasterizer_avx2.h"
#include "engine/render/software_rasterizer_rows.h"
#include "engine/render/software_rasterizer_spans.h"

namespace engine {

using namespace raster;

namespace {

// NaN and infinity must be stopped before coordinates are turned into pixel indices, because
// converting such a value to an integer is undefined.
bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Opaque samples (an opaque texture, not faded) land the same copied as
// blended, and copying a run costs a tenth as much.
BlendMode opaqueMode(BlendMode mode, bool opaque) {
    // The additive modes are left alone: they need the destination even when the source is opaque.
    return opaque && (mode == BlendMode::BLEND || mode == BlendMode::PREMULTIPLIED) ? BlendMode::COPY : mode;
}

// Texels of alpha 0 or 255 at full opacity (a tint keeps those alphas)
// are either copied or left by BLEND: a select instead of the multiplies.
BlendMode binaryAlphaMode(BlendMode mode, bool binaryAlpha) {
    // Applied after opaqueMode(), so a quad already turned into COPY stays COPY; only a remaining
    // BLEND can become MASKED.
    return binaryAlpha && mode == BlendMode::BLEND ? BlendMode::MASKED : mode;
}

// Red goes in the low byte and alpha in the top one: (255, 128, 0, 255) packs to 0xFF0080FF.
Pixel pack(const Color4B& c) {
    return Pixel(c.r) | (Pixel(c.g) << 8) | (Pixel(c.b) << 16) | (Pixel(c.a) << 24);
}

// ---- textured quads -------------------------------------------------------

struct QuadSpan {
    // 65536 is one texel, so s = 98304 means 1.5 texels; ds and dt hold for the whole span because
    // the mapping is affine.
    std::int32_t s, t, ds, dt;  // texel position and step per pixel, 16.16
};

// Samples are taken a chunk at a time into a buffer, then scaled and
// landed as runs (the wide operations of software_rasterizer_spans.h).
constexpr int kChunk = 64;

// Reads at the current position and then advances, so q is left at the next pixel and consecutive
// loops can carry on from it.
template <bool Bilinear, bool Clamp>
ENGINE_RASTER_INLINE Pixel sampleStep(const TexelView& tv, QuadSpan& q) {
    const Pixel p = Bilinear ? sampleBilinear<Clamp>(tv, q.s, q.t) : sampleNearest<Clamp>(tv, q.s, q.t);
    q.s += q.ds;
    q.t += q.dt;
    return p;
}

// q is taken by reference: after n samples it stands n steps further, which lets quadSpan() chain
// clamped and unclamped stretches. With n = 0 nothing is read or moved.
template <bool Bilinear, bool Clamp>
ENGINE_RASTER_INLINE void sampleLoop(Pixel* out, int n, const TexelView& tv, QuadSpan& q) {
    int i = 0;
#ifdef GLIMMORA_RASTER_SSE2
    // Four samples to one wide store (see sampleNearestRunSse2).
    for (; i + 4 <= n; i += 4) {
        // Each declarator is evaluated in full before the next, so the four steps move q in pixel
        // order. Written as arguments of one call, their order would be unspecified.
        const Pixel p0 = sampleStep<Bilinear, Clamp>(tv, q), p1 = sampleStep<Bilinear, Clamp>(tv, q);
        const Pixel p2 = sampleStep<Bilinear, Clamp>(tv, q), p3 = sampleStep<Bilinear, Clamp>(tv, q);
        // _mm_set_epi32 takes the highest lane first, hence p3 to p0: p0 ends up at out[i].
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_set_epi32(int(p3), int(p2), int(p1), int(p0)));
    }
#endif
    // Takes the one to three samples left over, or all of them in a build without SSE2.
    for (; i < n; ++i) out[i] = sampleStep<Bilinear, Clamp>(tv, q);
}

// Draws one span in chunks of at most 64 pixels: sample into buf, tint buf in place, then blend
// buf onto dst. q comes by value, so the caller's start position is untouched.
template <BlendMode M, bool Bilinear, bool Modulate>
ENGINE_RASTER_INLINE void quadSpan(Pixel* dst, int n, const TexelView& view, QuadSpan q,
                                   const Modulation& mod) {
    // Views and colours go by value: stores to dst could otherwise alias them.
    const TexelView tv = view;
    const Modulation m = mod;
    // Bilinear: clamped reads only where a sample could fall outside the
    // view (the ends of a span), found once for the span. That costs two
    // divisions: not worth it for short spans.
    int inFirst = 0, inEnd = 0;
    if constexpr (Bilinear) {
        // For shorter spans inFirst and inEnd both stay 0, which makes the inside part empty below
        // and sends the whole span through clamped reads.
        if (n >= 8) stepsInside<true>(tv, q.s, q.t, q.ds, q.dt, n, inFirst, inEnd);
    }
    Pixel buf[kChunk + 3];
    for (int done = 0; done < n; done += kChunk) {
        const int k = std::min(n - done, kChunk);
        if constexpr (!Bilinear) {
            sampleNearestRun(buf, k, tv, q.s, q.t, q.ds, q.dt);
            // The run does not move q, so it is advanced here by k steps: with ds = 65536 and k =
            // 64 that is 64 texels. The sums are unsigned because signed overflow would be
            // undefined.
            q.s = std::int32_t(std::uint32_t(q.s) + std::uint32_t(q.ds) * std::uint32_t(k));
            q.t = std::int32_t(std::uint32_t(q.t) + std::uint32_t(q.dt) * std::uint32_t(k));
        } else {
            // Turns the span's inside range into this chunk's. With n = 100 and inside [10, 90),
            // the first chunk gets [10, 64) and the second, starting at 64 with 36 pixels, gets
            // [0, 26) and clamps its last ten.
            const int first = std::clamp(inFirst - done, 0, k), end = std::clamp(inEnd - done, 0, k);
            if (first >= end) {
                // No pixel of this chunk is known to lie inside the view, so each read is clamped.
                sampleLoop<true, true>(buf, k, tv, q);
            } else {
                sampleLoop<true, true>(buf, first, tv, q);
#ifdef GLIMMORA_RASTER_SSE2
                sampleBilinearRunSse2(buf + first, end - first, tv, q.s, q.t, q.ds, q.dt);
                // Moves q past the samples the wide run took; without this the clamped tail would
                // start at the wrong texel.
                q.s = std::int32_t(std::uint32_t(q.s) + std::uint32_t(q.ds) * std::uint32_t(end - first));
                q.t = std::int32_t(std::uint32_t(q.t) + std::uint32_t(q.dt) * std::uint32_t(end - first));
#else
                sampleLoop<true, false>(buf + first, end - first, tv, q);
#endif
                sampleLoop<true, true>(buf + end, k - end, tv, q);
            }
        }
        // The tint must come before the blend, since it can change the alpha that the blend weighs
        // by.
        if constexpr (Modulate) modulateSpan(buf, buf, k, m);
        blendSpan<M>(dst + done, buf, k);
    }
}

// Texels copied one to one: contiguous rows.
template <BlendMode M, bool Modulate>
void rowSpan(Pixel* dst, const Pixel* src, int n, const Modulation& mod) {
    // Untinted texels can be blended straight from the texture. Tinted ones need the buffer,
    // because the source is const and must not be changed.
    if constexpr (!Modulate) {
        blendSpan<M>(dst, src, n);
    } else {
        Pixel buf[kChunk];
        for (int i = 0; i < n; i += kChunk) {
            const int k = std::min(n - i, kChunk);
            modulateSpan(buf, src + i, k, mod);
            blendSpan<M>(dst + i, buf, k);
        }
    }
}

// Rows of pixels, from the top, as the target surface holds them.
struct RowTarget {
    // The pitch can exceed width times four, so rows are found by byte offset and only then seen
    // as pixels. The product is taken in ptrdiff_t to keep it from overflowing int.
    std::uint8_t* pixels;
    std::ptrdiff_t pitch;  // bytes
    Pixel* row(int y) const { return reinterpret_cast<Pixel*>(pixels + std::ptrdiff_t(y) * pitch); }
};

// The rows [y0, y1) of a quad, each span drawn in place (no call per row).
template <BlendMode M, bool Bilinear, bool Modulate>
void quadRows(const RowTarget& target, const QuadRows& rows, int y0, int y1, const TexelView& view,
              std::int32_t ds, std::int32_t dt, const Modulation& mod) {
    // Holds what is common to the rows, so that each row() call only has to work out that row's
    // limits and start position.
    const RowWalk walk(rows);
    const TexelView tv = view;
    const Modulation m = mod;
    for (int y = y0; y < y1; ++y) {
        RowSpan r;
        // A row of the bounding box may hold no pixel of the shape, as near the tip of a rotated
        // quad.
        if (!walk.row(y, r)) continue;
        Pixel* dst = target.row(y) + r.lo;
#if defined(__GNUC__) || defined(__clang__)
        // The next row's pixels are read next: ask for them while this row is worked on.
        if (y + 1 < y1) {
            // pitch / 4 turns bytes into pixels, giving the same column one row down; the second
            // request lies 16 pixels, or 64 bytes, further on. The test on y keeps both within the
            // rows being drawn.
            __builtin_prefetch(dst + target.pitch / 4);
            __builtin_prefetch(dst + target.pitch / 4 + 16);
        }
#endif
        // lo and hi are half-open, so hi - lo is the pixel count, and r.s and r.t belong to the
        // pixel at lo.
        quadSpan<M, Bilinear, Modulate>(dst, r.hi - r.lo, tv, QuadSpan{r.s, r.t, ds, dt}, m);
    }
}

#ifdef GLIMMORA_RASTER_AVX2

// One row of nearest samples, eight at a time (software_rasterizer_avx2.h).
template <BlendMode M, bool Modulate>
ENGINE_RASTER_AVX2_INLINE void nearestRowAvx2(Pixel* dst, int n, const TexelView& tv, std::int32_t s,
                                              std::int32_t t, std::int32_t ds, std::int32_t dt,
                                              const Modulation& m, Pixel* buf) {
    // Only the untinted select can skip the buffer. Other modes, tinted quads and views that
    // NearestWalk does not fit use the chunked loop below.
    if constexpr (!Modulate && M == BlendMode::MASKED) {
        // Sampled and landed in one pass: a select is too little work to
        // hide the round trip through a buffer.
        if (avx2::NearestWalk::fits(tv)) {
            avx2::NearestWalk w(tv, s, t, ds, dt);
            int i = 0;
            for (; i + 8 <= n; i += 8) {
                __m256i* at = reinterpret_cast<__m256i*>(dst + i);
                _mm256_storeu_si256(at, avx2::masked8(w.next(), _mm256_loadu_si256(at)));
            }
            if (i < n && n >= 8) {
                // The last one to seven: the last eight again. A select is
                // idempotent, so pixels already landed land the same.
                w.back(8 - (n - i));
                __m256i* at = reinterpret_cast<__m256i*>(dst + n - 8);
                _mm256_storeu_si256(at, avx2::masked8(w.next(), _mm256_loadu_si256(at)));
            } else if (i < n) {
                // The span is shorter than eight here, so i is 0. Eight samples go to the buffer
                // but only n - i are landed, which keeps pixels beyond the span unchanged.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(buf), w.next());
                maskedSpanSse2(dst + i, buf, n - i);
            }
            return;
        }
    }
    for (int done = 0; done < n; done += kChunk) {
        const int k = std::min(n - done, kChunk);
        sampleNearestRunAvx2(buf, k, tv, s, t, ds, dt);
        // s and t are this function's own copies and must be moved on by hand after each chunk,
        // with wrapping unsigned sums as in quadSpan().
        s = std::int32_t(std::uint32_t(s) + std::uint32_t(ds) * std::uint32_t(k));
        t = std::int32_t(std::uint32_t(t) + std::uint32_t(dt) * std::uint32_t(k));
        if constexpr (Modulate) modulateSpan(buf, buf, k, m);
        blendSpanAvx2<M>(dst + done, buf, k);
    }
}

// quadRows for nearest samples, the rows' spans found four at a time.
template <BlendMode M, bool Modulate>
ENGINE_RASTER_AVX2 void quadRowsNearestAvx2(const RowTarget& target, const QuadRows& rows, int y0, int y1,
                                            const TexelView& view, std::int32_t ds, std::int32_t dt,
                                            const Modulation& mod) {
    const TexelView tv = view;
    const Modulation m = mod;
    // One buffer serves all the rows, and it must hold eight pixels even for a shorter span, since
    // nearestRowAvx2() stores a full vector into it.
    Pixel buf[kChunk + 7];
    // When the quad does not suit the four-row walk, rows are found one at a time, but their
    // pixels still go through the AVX2 span code.
    if (!avx2::RowWalk4::usable(rows)) {
        const RowWalk walk(rows);
        for (int y = y0; y < y1; ++y) {
            RowSpan r;
            if (!walk.row(y, r)) continue;
            nearestRowAvx2<M, Modulate>(target.row(y) + r.lo, r.hi - r.lo, tv, r.s, r.t, ds, dt, m, buf);
        }
        return;
    }
    const avx2::RowWalk4 walk(rows);
    for (int y = y0; y < y1; y += 4) {
        __m128i lo4, hi4, s4, t4;
        walk.rows(y, lo4, hi4, s4, t4);
        // _mm_store_si128 faults on addresses that are not 16-byte aligned, hence the alignas.
        alignas(16) std::int32_t lo[4], hi[4], s[4], t[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lo), lo4);
        _mm_store_si128(reinterpret_cast<__m128i*>(hi), hi4);
        _mm_store_si128(reinterpret_cast<__m128i*>(s), s4);
        _mm_store_si128(reinterpret_cast<__m128i*>(t), t4);
        // The walk works out four rows even when fewer remain. For rows 0 to 9 the groups start at
        // 0, 4 and 8, and the last one may draw only two, or it would write below the area.
        const int rowsHere = std::min(4, y1 - y);
        for (int k = 0; k < rowsHere; ++k) {
            // An empty row shows as lo >= hi here, where RowWalk::row() returns false instead.
            if (lo[k] >= hi[k]) continue;
            Pixel* dst = target.row(y + k) + lo[k];
            if (y + k + 1 < y1) {
                __builtin_prefetch(dst + target.pitch / 4);
                __builtin_prefetch(dst + target.pitch / 4 + 16);
            }
            nearestRowAvx2<M, Modulate>(dst, hi[k] - lo[k], tv, s[k], t[k], ds, dt, m, buf);
        }
    }
}

#endif

using QuadRowsFn = void (*)(const RowTarget&, const QuadRows&, int, int, const TexelView&, std::int32_t,
                            std::int32_t, const Modulation&);
using RowSpanFn = void (*)(Pixel*, const Pixel*, int, const Modulation&);

// Turns the two run-time flags into template arguments. AVX2 is asked for at run time and only for
// nearest sampling; filtered quads use quadRows() either way.
template <BlendMode M>
QuadRowsFn pickQuadRows(bool bilinear, bool modulate) {
#ifdef GLIMMORA_RASTER_AVX2
    if (!bilinear && useAvx2())
        return modulate ? quadRowsNearestAvx2<M, true> : quadRowsNearestAvx2<M, false>;
#endif
    if (bilinear) return modulate ? quadRows<M, true, true> : quadRows<M, true, false>;
    return modulate ? quadRows<M, false, true> : quadRows<M, false, false>;
}

// Runs once per quad, so the switch costs nothing per row. BLEND leaves the switch for the final
// return, which also gives any value outside the enum a valid function.
QuadRowsFn quadRowsFor(BlendMode m, bool bilinear, bool modulate) {
    switch (m) {
        case BlendMode::COPY:
            return pickQuadRows<BlendMode::COPY>(bilinear, modulate);
        case BlendMode::ADD:
            return pickQuadRows<BlendMode::ADD>(bilinear, modulate);
        case BlendMode::PREMULTIPLIED:
            return pickQuadRows<BlendMode::PREMULTIPLIED>(bilinear, modulate);
        case BlendMode::ADD_UNWEIGHTED:
            return pickQuadRows<BlendMode::ADD_UNWEIGHTED>(bilinear, modulate);
        case BlendMode::MASKED:
            return pickQuadRows<BlendMode::MASKED>(bilinear, modulate);
        case BlendMode::BLEND:
            break;
    }
    return pickQuadRows<BlendMode::BLEND>(bilinear, modulate);
}

template <BlendMode M>
RowSpanFn pickRowSpan(bool modulate) {
    return modulate ? rowSpan<M, true> : rowSpan<M, false>;
}

// The same dispatch for one-to-one rows; drawQuad() looks the function up once and calls it for
// each row.
RowSpanFn rowSpanFor(BlendMode m, bool modulate) {
    switch (m) {
        case BlendMode::COPY:
            return pickRowSpan<BlendMode::COPY>(modulate);
        case BlendMode::ADD:
            return pickRowSpan<BlendMode::ADD>(modulate);
        case BlendMode::PREMULTIPLIED:
            return pickRowSpan<BlendMode::PREMULTIPLIED>(modulate);
        case BlendMode::ADD_UNWEIGHTED:
            return pickRowSpan<BlendMode::ADD_UNWEIGHTED>(modulate);
        case BlendMode::MASKED:
            return pickRowSpan<BlendMode::MASKED>(modulate);
        case BlendMode::BLEND:
            break;
    }
    return pickRowSpan<BlendMode::BLEND>(modulate);
}

// ---- triangles ------------------------------------------------------------

enum class Sampler { NONE, NEAREST, BILINEAR };

// Passed by value and stepped inside triangleSpan(). The colours carry 16 fraction bits so that
// slow gradients do not stall between whole levels.
struct TriangleSpan {
    std::int32_t s, t, ds, dt;  // texel position, 16.16
    std::int32_t c[4], dc[4];   // r, g, b, a in 16.16
};

// Works pixel by pixel and always clamps its reads, as texture coordinates may reach the edge of
// the texture anywhere in a triangle. Sampler and Varying are template arguments, so unused work
// drops out of the loop.
template <BlendMode M, Sampler S, bool Varying>
void triangleSpan(Pixel* dst, int n, const TexelView& view, TriangleSpan q, const Modulation& modulation) {
    const TexelView tv = view;  // local copies: stores to dst could otherwise alias them
    const Modulation uniform = modulation;
    const Pixel solid =
        Pixel(uniform.r) | (Pixel(uniform.g) << 8) | (Pixel(uniform.b) << 16) | (Pixel(uniform.a) << 24);
    const bool plain = uniform.isIdentity();
    for (int i = 0; i < n; ++i) {
        Modulation mod = uniform;
        if constexpr (Varying) {
            // The shift drops the fraction; the clamp is needed because rounded steps can drift
            // slightly below 0 or above 255, and an unclamped value would spill into the
            // neighbouring channel in the packed pixel.
            mod.r = unsigned(std::clamp(q.c[0] >> 16, 0, 255));
            mod.g = unsigned(std::clamp(q.c[1] >> 16, 0, 255));
            mod.b = unsigned(std::clamp(q.c[2] >> 16, 0, 255));
            mod.a = unsigned(std::clamp(q.c[3] >> 16, 0, 255));
            // Stepped after use, so the first pixel gets the start colour, and before the no-op
            // test below, so a skipped pixel still advances the gradient.
            for (int k = 0; k < 4; ++k) q.c[k] += q.dc[k];
        }
        Pixel p;
        if constexpr (S == Sampler::NONE) {
            if constexpr (Varying) {
                p = Pixel(mod.r) | (Pixel(mod.g) << 8) | (Pixel(mod.b) << 16) | (Pixel(mod.a) << 24);
            } else {
                p = solid;
            }
        } else {
            p = S == Sampler::BILINEAR ? sampleBilinear<true>(tv, q.s, q.t)
                                       : sampleNearest<true>(tv, q.s, q.t);
            q.s += q.ds;
            q.t += q.dt;
            // Skips the multiplies when the one colour leaves texels as they are. A varying colour
            // differs from pixel to pixel, so it is applied without asking.
            if (Varying || !plain) p = mod.apply(p);
        }
        // A source pixel that would leave the destination as it is saves the read and the write.
        if (isNoOp<M>(p)) continue;
        dst[i] = blend<M>(p, dst[i]);
    }
}

using TriangleSpanFn = void (*)(Pixel*, int, const TexelView&, TriangleSpan, const Modulation&);

// Maps the sampler and colour flags to one instance; BILINEAR leaves the switch so that the
// function ends in a return.
template <BlendMode M>
TriangleSpanFn pickTriangleSpan(Sampler s, bool varying) {
    switch (s) {
        case Sampler::NONE:
            return varying ? triangleSpan<M, Sampler::NONE, true> : triangleSpan<M, Sampler::NONE, false>;
        case Sampler::NEAREST:
            return varying ? triangleSpan<M, Sampler::NEAREST, true>
                           : triangleSpan<M, Sampler::NEAREST, false>;
        case Sampler::BILINEAR:
            break;
    }
    return varying ? triangleSpan<M, Sampler::BILINEAR, true> : triangleSpan<M, Sampler::BILINEAR, false>;
}

// Called once per triangle, before its rows are walked.
TriangleSpanFn triangleSpanFor(BlendMode m, Sampler s, bool varying) {
    switch (m) {
        case BlendMode::COPY:
            return pickTriangleSpan<BlendMode::COPY>(s, varying);
        case BlendMode::ADD:
            return pickTriangleSpan<BlendMode::ADD>(s, varying);
        case BlendMode::PREMULTIPLIED:
            return pickTriangleSpan<BlendMode::PREMULTIPLIED>(s, varying);
        case BlendMode::ADD_UNWEIGHTED:
            return pickTriangleSpan<BlendMode::ADD_UNWEIGHTED>(s, varying);
        case BlendMode::MASKED:
            return pickTriangleSpan<BlendMode::MASKED>(s, varying);
        case BlendMode::BLEND:
            break;
    }
    return pickTriangleSpan<BlendMode::BLEND>(s, varying);
}

// ---- solid spans ----------------------------------------------------------

template <BlendMode M>
void fillSpan(Pixel* dst, int n, Pixel colour) {
    // COPY ignores the destination, so a plain fill will do. The other modes pass the address of a
    // single colour for the whole run, which is what the extra true argument goes with.
    if constexpr (M == BlendMode::COPY) {
        std::fill_n(dst, n, colour);
    } else {
        blendSpan<M, true>(dst, &colour, n);
    }
}

using FillSpanFn = void (*)(Pixel*, int, Pixel);

// Looked up once per rectangle by fillRect().
FillSpanFn fillSpanFor(BlendMode m) {
    switch (m) {
        case BlendMode::COPY:
            return fillSpan<BlendMode::COPY>;
        case BlendMode::ADD:
            return fillSpan<BlendMode::ADD>;
        case BlendMode::PREMULTIPLIED:
            return fillSpan<BlendMode::PREMULTIPLIED>;
        case BlendMode::ADD_UNWEIGHTED:
            return fillSpan<BlendMode::ADD_UNWEIGHTED>;
        case BlendMode::MASKED:
            return fillSpan<BlendMode::MASKED>;
        case BlendMode::BLEND:
            break;
    }
    return fillSpan<BlendMode::BLEND>;
}

}  // namespace

// Takes the size only from a surface with four bytes per pixel. The pointer is kept and its pixels
// are looked up when drawing, so the surface must outlive the draws. The clip comes last because
// it is set from the size.
SoftwareRasterizer::SoftwareRasterizer(SDL_Surface* target) : target_(target) {
    if (target_ && target_->format && target_->format->BytesPerPixel == 4) {
        width_ = target_->w;
        height_ = target_->h;
    }
    clearClip();
}

// The order matters: a destination factor of ONE is settled first, as one of the two additive
// modes. Whatever matches none of the tests is drawn as BLEND.
SoftwareRasterizer::BlendMode SoftwareRasterizer::blendModeFor(const BlendFunc& b) {
    if (b.dst == BlendFunc::ONE) return b.src == BlendFunc::ONE ? BlendMode::ADD_UNWEIGHTED : BlendMode::ADD;
    if (b == BlendFunc::DISABLE) return BlendMode::COPY;
    if (b == BlendFunc::ALPHA_PREMULTIPLIED) return BlendMode::PREMULTIPLIED;
    return BlendMode::BLEND;
}

// Stores half-open edges within the surface. On a 100-pixel width, x = -10 with w = 30 gives [0,
// 20): the part off the left is lost, not shifted. The lower bound clipX0_ keeps the end from
// falling before the start, so zero or negative sizes give an empty clip.
void SoftwareRasterizer::setClip(int x, int y, int w, int h) {
    clipX0_ = std::clamp(x, 0, width_);
    clipY0_ = std::clamp(y, 0, height_);
    clipX1_ = std::clamp(w > 0 ? x + w : x, clipX0_, width_);
    clipY1_ = std::clamp(h > 0 ? y + h : y, clipY0_, height_);
}

void SoftwareRasterizer::clearClip() {
    clipX0_ = clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
}

// The pitch is in bytes and may include padding, so the offset is added to a byte pointer. y is
// not checked; callers pass rows already cut to the surface.
std::uint32_t* SoftwareRasterizer::row(int y) const {
    return reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(target_->pixels) +
                                    std::ptrdiff_t(y) * target_->pitch);
}

// Ignores the clip and overwrites without blending. It goes row by row so as not to write into
// padding between rows.
void SoftwareRasterizer::clear(const Color4B& color) {
    const Pixel c = pack(color);
    for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, c);
}

void SoftwareRasterizer::fillRect(float x0, float y0, float x1, float y1, const Color4B& color,
                                  BlendMode mode) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // The corners may come in either order.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // A pixel is covered when its centre lies in [x0, x1): from 10.5 to 12.5 that is pixels 10 and
    // 11. Rectangles that share an edge therefore neither overlap nor leave a gap.
    const int ix0 = std::max(clipX0_, ceilIndex(double(x0) - 0.5));
    const int ix1 = std::min(clipX1_, ceilIndex(double(x1) - 0.5));
    const int iy0 = std::max(clipY0_, ceilIndex(double(y0) - 0.5));
    const int iy1 = std::min(clipY1_, ceilIndex(double(y1) - 0.5));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    const Pixel c = pack(color);
    // Alpha 0 changes nothing in BLEND, ADD and MASKED. COPY still has to write the pixel, and the
    // two modes that do not weigh colour by alpha can still add light.
    if (mode != BlendMode::COPY && alphaOf(c) == 0 && mode != BlendMode::PREMULTIPLIED &&
        mode != BlendMode::ADD_UNWEIGHTED)
        return;
    const FillSpanFn span = fillSpanFor(mode);
    for (int y = iy0; y < iy1; ++y) span(row(y) + ix0, ix1 - ix0, c);
}

// Pixels (o + a·u + b·v) for a, b in [0, 1), showing texel (s, t) =
// (s0 + a·su + b·sv, t0 + a·tu + b·tv).
struct SoftwareRasterizer::Parallelogram {
    // u runs along the top edge and v down the left one; su, tu and sv, tv are the texel distances
    // along them. view only points at texels, so these must stay alive until fill() returns.
    double ox, oy, ux, uy, vx, vy;
    double s0, t0, su, tu, sv, tv;
    TexelView view;
    bool bilinear;
    Modulation mod;
    BlendMode mode;
};

// Three corners fix the quad and the fourth follows from them, so rotation, skew and mirroring are
// possible but perspective is not.
void SoftwareRasterizer::drawQuad(const RasterTexture& tex, const TexelRect& srcIn, const Vec2& topLeft,
                                  const Vec2& topRight, const Vec2& bottomLeft, const Color4B& color,
                                  BlendMode mode) {
    if (!tex.pixels || tex.width <= 0 || tex.height <= 0 || width_ <= 0) return;
    if (!finite(topLeft) || !finite(topRight) || !finite(bottomLeft)) return;
    // Texels outside the texture are not there to show; the mapping stays.
    TexelRect src = srcIn;
    // The far edges are taken before src.x and src.y are raised, or the rectangle would grow. With
    // x = -2, w = 10 and a texture 8 wide, sx1 is 8, x becomes 0 and w becomes 8.
    const int sx1 = std::min(tex.width, src.x + src.w), sy1 = std::min(tex.height, src.y + src.h);
    src.x = std::max(0, src.x);
    src.y = std::max(0, src.y);
    src.w = sx1 - src.x;
    src.h = sy1 - src.y;
    if (src.w <= 0 || src.h <= 0) return;

    const double ox = topLeft.x, oy = topLeft.y;
    const double ux = double(topRight.x) - ox, uy = double(topRight.y) - oy;
    const double vx = double(bottomLeft.x) - ox, vy = double(bottomLeft.y) - oy;
    Modulation mod{color.r, color.g, color.b, color.a};
    const bool modulate = !mod.isIdentity();
    // Both shortcuts need full opacity: a fade would give even opaque texels a partial alpha.
    mode = binaryAlphaMode(opaqueMode(mode, tex.opaque && color.a == 255), tex.binaryAlpha && color.a == 255);
    TexelView tv{tex.pixels, tex.width, tex.height, src.x, src.y, src.x + src.w, src.y + src.h};

    // Upright and one texel per pixel: whole rows of texels, no sampling.
    const bool wholeSrc = src.x == srcIn.x && src.y == srcIn.y && src.w == srcIn.w && src.h == srcIn.h;
    // Mirrored quads fail here because ux or vy is then negative. A source rectangle that was
    // trimmed also fails, since its first texel no longer belongs at the quad's corner.
    if (wholeSrc && uy == 0 && vx == 0 && std::fabs(ux - src.w) < 1e-3 && std::fabs(vy - src.h) < 1e-3) {
        // The position snaps to whole pixels, even for a filtered texture: 10.3 starts at pixel 10
        // and 10.6 at pixel 11.
        const int px = ceilIndex(ox - 0.5), py = ceilIndex(oy - 0.5);
        const int x0 = std::max(clipX0_, px), x1 = std::min(clipX1_, px + src.w);
        const int y0 = std::max(clipY0_, py), y1 = std::min(clipY1_, py + src.h);
        if (x0 >= x1 || y0 >= y1) return;
        const RowSpanFn span = rowSpanFor(mode, modulate);
        for (int y = y0; y < y1; ++y) {
            // Skips the texels that the clip cuts off: with px = -5 and the clip at 0, the row
            // starts five texels in. Texture rows lie exactly tex.width pixels apart.
            const Pixel* s =
                tex.pixels + std::size_t(src.y + y - py) * std::size_t(tex.width) + (src.x + x0 - px);
            span(row(y) + x0, s, x1 - x0, mod);
        }
        return;
    }

    // The mapping uses the source rectangle as asked for, while tv bounds the reads to the trimmed
    // one. Using the trimmed size here would stretch the visible part over the whole quad.
    Parallelogram shape{ox,
                        oy,
                        ux,
                        uy,
                        vx,
                        vy,
                        double(srcIn.x),
                        double(srcIn.y),
                        double(srcIn.w),
                        0,
                        0,
                        double(srcIn.h),
                        tv,
                        tex.bilinear,
                        mod,
                        mode};
    fill(shape);
}

// Inverts the corner mapping, so that each pixel centre leads to a position (a, b) in the quad and
// from there to a texel. Rows and pixels then need only additions.
void SoftwareRasterizer::fill(const Parallelogram& p) {
    const double det = p.ux * p.vy - p.uy * p.vx;
    // The determinant is the signed area in pixels. Near zero the quad is a line or a point and
    // has no inverse; a negative one is a mirrored quad and is drawn.
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return;
    // Bounding box of the four corners, within the clip.
    const double cx[4] = {p.ox, p.ox + p.ux, p.ox + p.vx, p.ox + p.ux + p.vx};
    const double cy[4] = {p.oy, p.oy + p.uy, p.oy + p.vy, p.oy + p.uy + p.vy};
    // This box is rounded outwards and only limits the search; the row walk finds which pixels of
    // each row belong to the shape.
    const int bx0 = std::max(clipX0_, floorIndex(*std::min_element(cx, cx + 4)));
    const int bx1 = std::min(clipX1_, ceilIndex(*std::max_element(cx, cx + 4)));
    const int by0 = std::max(clipY0_, floorIndex(*std::min_element(cy, cy + 4)));
    const int by1 = std::min(clipY1_, ceilIndex(*std::max_element(cy, cy + 4)));
    if (bx0 >= bx1 || by0 >= by1) return;

    // Pixel centre (x + ½, y + ½) → (a, b).
    const double dadx = p.vy / det, dady = -p.vx / det, dbdx = -p.uy / det, dbdy = p.ux / det;
    // Worked out once so that the rows need no division. Zero stands for a coordinate that does
    // not change along a row, as b in an upright quad, where uy is 0.
    const double invA = dadx != 0 ? 1 / dadx : 0, invB = dbdx != 0 ? 1 / dbdx : 0;
    // a and b at the centre of pixel (0, 0). For an upright quad 100 pixels wide at x = 10, a00 is
    // -0.095 and pixel 10 gets 0.005, half a pixel inside the left edge.
    const double a00 = (0.5 - p.ox) * dadx + (0.5 - p.oy) * dady;
    const double b00 = (0.5 - p.ox) * dbdx + (0.5 - p.oy) * dbdy;
    // Two or more texels per pixel both ways: filtering four of them shows
    // no more than one does (there are no mipmaps), so take the nearest.
    auto squared = [](double x, double y) { return x * x + y * y; };
    // Squared texel distance for one pixel step, compared with 4 to avoid a square root: 256
    // texels over 100 pixels is 2.56 per pixel, or about 6.55 squared. Both directions must pass,
    // or one of them would lose its smoothing.
    const double perX = squared(dadx * p.su + dbdx * p.sv, dadx * p.tu + dbdx * p.tv);
    const double perY = squared(dady * p.su + dbdy * p.sv, dady * p.tu + dbdy * p.tv);
    const bool bilinear = p.bilinear && !(perX >= 4 && perY >= 4);
    const std::int32_t ds = toFixed(dadx * p.su + dbdx * p.sv), dt = toFixed(dadx * p.tu + dbdx * p.tv);
    const QuadRows rows{a00,  dadx, dady, b00,  dbdx, dbdy, invA, invB,
                        p.s0, p.su, p.sv, p.t0, p.tu, p.tv, bx0,  bx1};
    const RowTarget target{static_cast<std::uint8_t*>(target_->pixels), target_->pitch};
    // Filtering mixes alphas between texels: those are blended after all.
    const BlendMode mode = bilinear && p.mode == BlendMode::MASKED ? BlendMode::BLEND : p.mode;
    quadRowsFor(mode, bilinear, !p.mod.isIdentity())(target, rows, by0, by1, p.view, ds, dt, p.mod);
}

// Returns false, with nothing drawn, when the four corners do not make a parallelogram in one
// colour; the caller then draws triangles. True means the pair is dealt with, even if clipping
// left no pixels.
bool SoftwareRasterizer::drawAsQuad(const RasterTexture* tex, const Vertex& a, const Vertex& b,
                                    const Vertex& c, const Vertex& d, BlendMode mode) {
    // fill() takes a single tint, so a colour gradient has to go through the triangles.
    if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
    const Vertex* v[4] = {&a, &b, &c, &d};
    for (const Vertex* p : v)
        if (!finite(p->position) || !finite(p->uv)) return false;
    // Opposite corners share a midpoint, in position and in uv.
    constexpr double kPixelSlack = 1e-3, kUvSlack = 1e-5;
    // Tests b + d = a + c: for (0,0), (10,0), (10,5), (0,5) both sums are (10, 5). The slack
    // allows for float rounding in transformed corners.
    if (std::fabs(double(b.position.x) + d.position.x - a.position.x - c.position.x) > kPixelSlack ||
        std::fabs(double(b.position.y) + d.position.y - a.position.y - c.position.y) > kPixelSlack)
        return false;
    // Without a texture the uv values are not used, so they need not match. The slack is in uv
    // units: on a texture 1000 texels wide it is 0.01 texel.
    if (tex && (std::fabs(double(b.uv.x) + d.uv.x - a.uv.x - c.uv.x) > kUvSlack ||
                std::fabs(double(b.uv.y) + d.uv.y - a.uv.y - c.uv.y) > kUvSlack))
        return false;
    const double ox = a.position.x, oy = a.position.y;
    Parallelogram shape{ox,
                        oy,
                        b.position.x - ox,
                        b.position.y - oy,
                        d.position.x - ox,
                        d.position.y - oy,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        {},
                        false,
                        {},
                        mode};
    // Must be declared at this level: the view below may point at it, and fill() reads it after
    // the branch has ended.
    const Pixel solid = pack(a.color);
    if (tex) {
        const double w = tex->width, h = tex->height;
        // uv is a fraction of the whole texture, so 0.25 on a width of 64 is texel 16.
        shape.s0 = a.uv.x * w;
        shape.t0 = a.uv.y * h;
        shape.su = (double(b.uv.x) - a.uv.x) * w;
        shape.tu = (double(b.uv.y) - a.uv.y) * h;
        shape.sv = (double(d.uv.x) - a.uv.x) * w;
        shape.tv = (double(d.uv.y) - a.uv.y) * h;
        // Bounded by the whole texture, as vertices carry no source rectangle; drawQuad() bounds
        // its view to one.
        shape.view = TexelView{tex->pixels, tex->width, tex->height, 0, 0, tex->width, tex->height};
        shape.bilinear = tex->bilinear;
        shape.mod = Modulation{a.color.r, a.color.g, a.color.b, a.color.a};
        shape.mode = binaryAlphaMode(opaqueMode(mode, tex->opaque && a.color.a == 255),
                                     tex->binaryAlpha && a.color.a == 255);
    } else {
        // A solid quad is drawn as a one-texel texture. The mapping fields stay 0, so each pixel
        // samples that texel.
        shape.view = TexelView{&solid, 1, 1, 0, 0, 1, 1};
    }
    fill(shape);
    return true;
}

// Takes indices in threes and ignores one or two left over at the end.
void SoftwareRasterizer::drawTriangles(const RasterTexture* tex, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount, BlendMode mode) {
    if (!vertices || !indices || vertexCount <= 0 || width_ <= 0) return;
    if (tex && (!tex->pixels || tex->width <= 0 || tex->height <= 0)) return;
    auto valid = [vertexCount](int i) { return i >= 0 && i < vertexCount; };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index drops only its own triangle; the ones after it are still drawn.
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        // Quads as two triangles (a, b, c), (a, c, d): particles, skeleton regions.
        if (i + 5 < indexCount && indices[i + 3] == a && indices[i + 4] == c && valid(indices[i + 5]) &&
            drawAsQuad(tex, vertices[a], vertices[b], vertices[c], vertices[indices[i + 5]], mode)) {
            // Together with the loop's own step this passes over six indices. If drawAsQuad()
            // refuses, only the first triangle is drawn now and the second gets its own turn.
            i += 3;
            continue;
        }
        drawTriangle(tex, vertices[a], vertices[b], vertices[c], mode);
    }
}

// Scan-converts one triangle: gradients are solved once for the whole plane, then each row finds
// its two edge crossings and hands the pixels between them to a span function.
void SoftwareRasterizer::drawTriangle(const RasterTexture* tex, const Vertex& v0, const Vertex& v1,
                                      const Vertex& v2, BlendMode mode) {
    const Vertex* v[3] = {&v0, &v1, &v2};
    for (const Vertex* p : v)
        if (!finite(p->position) || !finite(p->uv)) return;
    const double x0 = v0.position.x, y0 = v0.position.y;
    const double e1x = double(v1.position.x) - x0, e1y = double(v1.position.y) - y0;
    const double e2x = double(v2.position.x) - x0, e2y = double(v2.position.y) - y0;
    const double area = e1x * e2y - e2x * e1y;
    // area is twice the signed area. Near zero there is nothing to cover and the gradients would
    // divide by it; its sign cancels there, so either winding is drawn.
    if (!std::isfinite(area) || std::fabs(area) < 1e-12) return;

    const double minY = std::min({y0, double(v1.position.y), double(v2.position.y)});
    const double maxY = std::max({y0, double(v1.position.y), double(v2.position.y)});
    // Rows count by their centres, as in fillRect(): from 2.3 to 4.6 the rows are 2, 3 and 4.
    const int row0 = std::max(clipY0_, ceilIndex(minY - 0.5));
    const int row1 = std::min(clipY1_, ceilIndex(maxY - 0.5));
    if (row0 >= row1 || clipX0_ >= clipX1_) return;

    // Attribute gradients over the plane of the triangle.
    auto gradient = [&](double a0, double a1, double a2, double& ddx, double& ddy) {
        // Solves for the plane through the three corner values. For corners (0,0), (10,0), (0,10)
        // with values 0, 100, 0, area is 100, ddx is 10 per pixel and ddy is 0.
        ddx = (e2y * (a1 - a0) - e1y * (a2 - a0)) / area;
        ddy = (e1x * (a2 - a0) - e2x * (a1 - a0)) / area;
    };
    // Zero sizes without a texture make the texel gradients 0 as well.
    const double tw = tex ? tex->width : 0, th = tex ? tex->height : 0;
    double sx, sy, tx, ty;
    gradient(v0.uv.x * tw, v1.uv.x * tw, v2.uv.x * tw, sx, sy);
    gradient(v0.uv.y * th, v1.uv.y * th, v2.uv.y * th, tx, ty);
    const bool varying = !(v0.color == v1.color && v0.color == v2.color);
    double cdx[4] = {}, cdy[4] = {};
    const double c0[4] = {double(v0.color.r), double(v0.color.g), double(v0.color.b), double(v0.color.a)};
    // A single colour needs no gradients; it goes to the span as uniform instead.
    if (varying) {
        const Color4B* cs[3] = {&v0.color, &v1.color, &v2.color};
        for (int k = 0; k < 4; ++k) {
            double ch[3];
            for (int j = 0; j < 3; ++j) {
                const Color4B& col = *cs[j];
                ch[j] = k == 0 ? col.r : k == 1 ? col.g : k == 2 ? col.b : col.a;
            }
            gradient(ch[0], ch[1], ch[2], cdx[k], cdy[k]);
        }
    }

    const Sampler sampler = !tex ? Sampler::NONE : tex->bilinear ? Sampler::BILINEAR : Sampler::NEAREST;
    const TriangleSpanFn span = triangleSpanFor(mode, sampler, varying);
    const Modulation uniform{v0.color.r, v0.color.g, v0.color.b, v0.color.a};
    // Left empty without a texture: the NONE sampler does not read it.
    TexelView tv;
    if (tex) tv = TexelView{tex->pixels, tex->width, tex->height, 0, 0, tex->width, tex->height};

    // Edges ordered top to bottom, so that an edge shared by two triangles
    // gives both the same crossings.
    struct Edge {
        // x and y are the upper end, dxdy the change in x per row, and yEnd the lower end, which
        // no longer belongs to the edge.
        double x, y, dxdy, yEnd;
    };
    Edge edges[3];
    int edgeCount = 0;
    for (int k = 0; k < 3; ++k) {
        const Vec2& p = v[k]->position;
        const Vec2& q = v[(k + 1) % 3]->position;
        // Leaving these out also keeps the slope below from dividing by zero.
        if (p.y == q.y) continue;  // horizontal: never crosses a pixel row centre inside
        const Vec2& top = p.y < q.y ? p : q;
        const Vec2& bottom = p.y < q.y ? q : p;
        edges[edgeCount++] = {top.x, top.y, (double(bottom.x) - top.x) / (double(bottom.y) - top.y),
                              bottom.y};
    }

    for (int y = row0; y < row1; ++y) {
        const double yc = y + 0.5;
        double left = 0, right = 0;
        int found = 0;
        for (int k = 0; k < edgeCount; ++k) {
            const Edge& e = edges[k];
            // The half-open test gives a row centre that falls exactly on a middle vertex to the
            // lower edge alone. Counting both edges there would add a third crossing.
            if (yc < e.y || yc >= e.yEnd) continue;
            const double x = e.x + (yc - e.y) * e.dxdy;
            if (found++ == 0) {
                // The edges are not sorted from left to right, so the first crossing sets both
                // limits and the next one widens them.
                left = right = x;
            } else {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // A span needs two crossings; with fewer the row has no right-hand limit to trust.
        if (found < 2) continue;
        // The same centre rule as for rows, so triangles with a common edge share out its pixels
        // without drawing one twice.
        const int lo = std::max(clipX0_, ceilIndex(left - 0.5));
        const int hi = std::min(clipX1_, ceilIndex(right - 0.5));
        if (lo >= hi) continue;
        // Distance from v0 to the centre of the first pixel drawn. Using lo after clipping keeps
        // texture and colour in place when the left part is cut off.
        const double dx = lo + 0.5 - x0, dy = yc - y0;
        TriangleSpan q{};
        if (tex) {
            // Worked out afresh for each row, so the rounding of the fixed-point steps cannot add
            // up from row to row.
            q.s = toFixed(v0.uv.x * tw + sx * dx + sy * dy);
            q.t = toFixed(v0.uv.y * th + tx * dx + ty * dy);
            q.ds = toFixed(sx);
            q.dt = toFixed(tx);
        }
        if (varying) {
            for (int k = 0; k < 4; ++k) {
                // The added 0.5 makes the span's shift round to nearest: 127.6 becomes 128.1 and
                // gives 128, where it would otherwise give 127.
                q.c[k] = toFixed(c0[k] + cdx[k] * dx + cdy[k] * dy + 0.5);
                q.dc[k] = toFixed(cdx[k]);
            }
        }
        span(row(y) + lo, hi - lo, tv, q, uniform);
    }
}

}  // namespace engine
