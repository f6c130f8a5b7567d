#pragma once
// Whole runs of pixels for the software rasteriser (internal): texels
// sampled along a run, a run of source pixels scaled by a colour, or landed
// on the target with a blend mode. Each has a portable scalar form (the per-pixel equations of
// software_rasterizer_pixels.h) and, where the compiler offers SSE2 (always
// on x86-64; the browser build has none), a form that works on four pixels
// at once in 16-bit lanes with the same integer rounding, so both give the
// same pixels. The wide forms are chosen at compile time; defining
// GLIMMORA_RASTER_SCALAR keeps the scalar ones.
//
// No pixel is skipped: a transparent source gives the target back exactly
// through every equation, so the runs need no branch per pixel.

#include <algorithm>
#include <cstring>

#include "engine/render/software_rasterizer_pixels.h"

#if defined(__SSE2__) && !defined(GLIMMORA_RASTER_SCALAR)
#include <emmintrin.h>
#define GLIMMORA_RASTER_SSE2 1
#endif

namespace engine::raster {

// ---- scalar ---------------------------------------------------------------

// dst[i] = src[i] scaled by mod (dst may be src).
inline void modulateSpanScalar(Pixel* dst, const Pixel* src, int n, const Modulation& mod) {
    const Modulation m = mod;  // a local copy: stores to dst could otherwise alias it
    for (int i = 0; i < n; ++i) dst[i] = m.apply(src[i]);
}

// Nearest samples of n steps from (s, t) by (ds, dt), 16.16, clamped to the view.
inline void sampleNearestRunScalar(Pixel* out, int n, const TexelView& tv, std::int32_t s, std::int32_t t,
                                   std::int32_t ds, std::int32_t dt) {
    for (int i = 0; i < n; ++i) {
        out[i] = sampleNearest<true>(tv, s, t);
        s = std::int32_t(std::uint32_t(s) + std::uint32_t(ds));
        t = std::int32_t(std::uint32_t(t) + std::uint32_t(dt));
    }
}

// Bilinear samples of n steps, every texel read inside the view.
inline void sampleBilinearRunScalar(Pixel* out, int n, const TexelView& tv, std::int32_t s, std::int32_t t,
                                    std::int32_t ds, std::int32_t dt) {
    for (int i = 0; i < n; ++i) {
        out[i] = sampleBilinear<false>(tv, s, t);
        s = std::int32_t(std::uint32_t(s) + std::uint32_t(ds));
        t = std::int32_t(std::uint32_t(t) + std::uint32_t(dt));
    }
}

// dst[i] = src[i] landed on dst[i]; Solid: src[0] for every i.
template <BlendMode M, bool Solid = false>
void blendSpanScalar(Pixel* dst, const Pixel* src, int n) {
    if constexpr (M == BlendMode::COPY && !Solid) {
        std::memmove(dst, src, std::size_t(std::max(n, 0)) * sizeof(Pixel));
    } else {
        for (int i = 0; i < n; ++i) dst[i] = blend<M>(src[Solid ? 0 : i], dst[i]);
    }
}

// ---- SSE2 -----------------------------------------------------------------

#ifdef GLIMMORA_RASTER_SSE2

namespace sse2 {

// Each 16-bit lane (at most 255·255) divided by 255, rounded as div255:
// with t = x + 128, (t + (t >> 8)) >> 8 is (t · 257) >> 16, the high half
// of one multiply.
ENGINE_RASTER_INLINE __m128i div255(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels in 16-bit lanes: the alpha of each in all four of its lanes.
ENGINE_RASTER_INLINE __m128i spreadAlpha(__m128i px) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// BLEND on two pixels in 16-bit lanes; the source alpha lane counts as 255.
ENGINE_RASTER_INLINE __m128i blendLanes(__m128i s, __m128i d) {
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i a = spreadAlpha(s);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, alphaLane), a), _mm_mullo_epi16(d, ia));
    return div255(x);
}

ENGINE_RASTER_INLINE __m128i blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
}

ENGINE_RASTER_INLINE __m128i modulate4(__m128i p, __m128i mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), mod));
    const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), mod));
    return _mm_packus_epi16(lo, hi);
}

}  // namespace sse2

inline void modulateSpanSse2(Pixel* dst, const Pixel* src, int n, const Modulation& m) {
    const __m128i mod = _mm_set_epi16(short(m.a), short(m.b), short(m.g), short(m.r), short(m.a), short(m.b),
                                      short(m.g), short(m.r));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), sse2::modulate4(p, mod));
    }
    modulateSpanScalar(dst + i, src + i, n - i, m);
}

namespace sse2 {

// Nearest samples four steps at a time: texel columns and rows in 16-bit
// lanes (a value past the int16 range saturates and is then clamped like
// any other), clamped to the view, and x + y·width in one multiply-add.
// Only for views that fit 16-bit lanes (fits).
class NearestWalk {
public:
    static bool fits(const TexelView& tv) { return tv.width <= 32767 && tv.x1 <= 32767 && tv.y1 <= 32767; }

    ENGINE_RASTER_INLINE NearestWalk(const TexelView& tv, std::int32_t s, std::int32_t t, std::int32_t ds,
                                     std::int32_t dt)
        : px_(tv.pixels) {
        auto step = [](std::int32_t v, std::int32_t d, int k) {
            return std::int32_t(std::uint32_t(v) + std::uint32_t(d) * std::uint32_t(k));
        };
        s4_ = _mm_set_epi32(step(s, ds, 3), step(s, ds, 2), step(s, ds, 1), s);
        t4_ = _mm_set_epi32(step(t, dt, 3), step(t, dt, 2), step(t, dt, 1), t);
        ds4_ = _mm_set1_epi32(step(0, ds, 4));
        dt4_ = _mm_set1_epi32(step(0, dt, 4));
        const short x0 = short(tv.x0), y0 = short(tv.y0), xm = short(tv.x1 - 1), ym = short(tv.y1 - 1);
        lo_ = _mm_set_epi16(y0, y0, y0, y0, x0, x0, x0, x0);
        hi_ = _mm_set_epi16(ym, ym, ym, ym, xm, xm, xm, xm);
        const short w = short(tv.width);
        perRow_ = _mm_set_epi16(w, 1, w, 1, w, 1, w, 1);
    }

    // The next four samples.
    ENGINE_RASTER_INLINE __m128i next() {
        __m128i xy = _mm_packs_epi32(_mm_srai_epi32(s4_, 16), _mm_srai_epi32(t4_, 16));
        xy = _mm_min_epi16(_mm_max_epi16(xy, lo_), hi_);
        const __m128i index = _mm_madd_epi16(_mm_unpacklo_epi16(xy, _mm_srli_si128(xy, 8)), perRow_);
        const Pixel p0 = px_[_mm_cvtsi128_si32(index)];
        const Pixel p1 = px_[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, _MM_SHUFFLE(1, 1, 1, 1)))];
        const Pixel p2 = px_[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, _MM_SHUFFLE(2, 2, 2, 2)))];
        const Pixel p3 = px_[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, _MM_SHUFFLE(3, 3, 3, 3)))];
        s4_ = _mm_add_epi32(s4_, ds4_);
        t4_ = _mm_add_epi32(t4_, dt4_);
        return _mm_set_epi32(int(p3), int(p2), int(p1), int(p0));
    }

private:
    const Pixel* px_;
    __m128i s4_, t4_, ds4_, dt4_, lo_, hi_, perRow_;
};

// Bilinear samples four steps at a time, every texel read inside the view
// (stepsInside<true>): the same per-channel sums as lerp, in 16-bit lanes
// (a·(256 − f) + b·f is at most 255·256), two pixels to a register.
// Upright: the walk stays on one row (dt = 0), so the two texel rows and
// their weight are worked out once.
template <bool Upright>
class BilinearWalk {
public:
    ENGINE_RASTER_INLINE BilinearWalk(const TexelView& tv, std::int32_t s, std::int32_t t, std::int32_t ds,
                                      std::int32_t dt)
        : px_(tv.pixels), width_(std::size_t(tv.width)) {
        auto step = [](std::int32_t v, std::int32_t d, int k) {
            return std::int32_t(std::uint32_t(v) + std::uint32_t(d) * std::uint32_t(k));
        };
        s -= 0x8000;
        t -= 0x8000;
        s4_ = _mm_set_epi32(step(s, ds, 3), step(s, ds, 2), step(s, ds, 1), s);
        t4_ = _mm_set_epi32(step(t, dt, 3), step(t, dt, 2), step(t, dt, 1), t);
        ds4_ = _mm_set1_epi32(step(0, ds, 4));
        dt4_ = _mm_set1_epi32(step(0, dt, 4));
        const short w = short(tv.width);
        perRow_ = _mm_set_epi16(w, 1, w, 1, w, 1, w, 1);
        if constexpr (Upright) {
            px_ += std::size_t(t >> 16) * width_;
            const short fy = short((unsigned(t) >> 8) & 0xff);
            fy_ = _mm_set1_epi16(fy);
            gy_ = _mm_set1_epi16(short(256 - fy));
        }
    }

    ENGINE_RASTER_INLINE __m128i next() {
        const __m128i byte = _mm_set1_epi32(0xff);
        __m128i index, fx, fy = fy_;
        if constexpr (Upright) {
            index = _mm_srai_epi32(s4_, 16);
            const __m128i f = _mm_and_si128(_mm_srli_epi32(s4_, 8), byte);
            fx = _mm_unpacklo_epi16(_mm_packs_epi32(f, f), _mm_packs_epi32(f, f));
        } else {
            const __m128i xy = _mm_packs_epi32(_mm_srai_epi32(s4_, 16), _mm_srai_epi32(t4_, 16));
            index = _mm_madd_epi16(_mm_unpacklo_epi16(xy, _mm_srli_si128(xy, 8)), perRow_);
            // fx0..fx3, fy0..fy3 in 16-bit lanes.
            const __m128i f = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(s4_, 8), byte),
                                              _mm_and_si128(_mm_srli_epi32(t4_, 8), byte));
            fx = _mm_unpacklo_epi16(f, f);
            fy = _mm_unpackhi_epi16(f, f);
            t4_ = _mm_add_epi32(t4_, dt4_);
        }
        auto at = [&](__m128i lane) { return px_ + std::size_t(std::uint32_t(_mm_cvtsi128_si32(lane))); };
        const Pixel* a0 = at(index);
        const Pixel* a1 = at(_mm_shuffle_epi32(index, _MM_SHUFFLE(1, 1, 1, 1)));
        const Pixel* a2 = at(_mm_shuffle_epi32(index, _MM_SHUFFLE(2, 2, 2, 2)));
        const Pixel* a3 = at(_mm_shuffle_epi32(index, _MM_SHUFFLE(3, 3, 3, 3)));
        __m128i lo, hi;
        if constexpr (Upright) {
            lo = pair(a0, a1, _mm_unpacklo_epi32(fx, fx), fy_, gy_);
            hi = pair(a2, a3, _mm_unpackhi_epi32(fx, fx), fy_, gy_);
        } else {
            const __m128i full = _mm_set1_epi16(256);
            const __m128i fy01 = _mm_unpacklo_epi32(fy, fy), fy23 = _mm_unpackhi_epi32(fy, fy);
            lo = pair(a0, a1, _mm_unpacklo_epi32(fx, fx), fy01, _mm_sub_epi16(full, fy01));
            hi = pair(a2, a3, _mm_unpackhi_epi32(fx, fx), fy23, _mm_sub_epi16(full, fy23));
        }
        s4_ = _mm_add_epi32(s4_, ds4_);
        return _mm_packus_epi16(lo, hi);
    }

private:
    // Two samples from their top-left texels p and q, with weights fx, fy
    // and gy = 256 − fy in the four lanes of each pixel.
    ENGINE_RASTER_INLINE __m128i pair(const Pixel* p, const Pixel* q, __m128i fx, __m128i fy,
                                      __m128i gy) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
        const __m128i bottom =
            _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + width_)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + width_)));
        const __m128i gx = _mm_sub_epi16(_mm_set1_epi16(256), fx);
        // Left texels of both pixels in the low lanes' unpack, right ones in the high.
        const __m128i t = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), gx),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), fx)),
                                         8);
        const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), gx),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), fx)),
                                         8);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, gy), _mm_mullo_epi16(b, fy)), 8);
    }

    const Pixel* px_;
    std::size_t width_;
    __m128i s4_, t4_, ds4_, dt4_, perRow_;
    __m128i fy_ = _mm_setzero_si128(), gy_ = _mm_setzero_si128();
};

}  // namespace sse2

// Writes n rounded up to four samples (out must have room): the extra ones
// are clamped reads like the rest.
inline void sampleNearestRunSse2(Pixel* out, int n, const TexelView& tv, std::int32_t s, std::int32_t t,
                                 std::int32_t ds, std::int32_t dt) {
    if (!sse2::NearestWalk::fits(tv)) {
        sampleNearestRunScalar(out, n, tv, s, t, ds, dt);
        return;
    }
    sse2::NearestWalk walk(tv, s, t, ds, dt);
    // One wide store: the run is read back four pixels at a time, and a
    // wide load of narrow stores waits for them to reach the cache.
    for (int i = 0; i < n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), walk.next());
}

// n bilinear samples whose reads all lie inside the view (in 16-bit lanes
// where the view fits them, as the nearest walk).
inline void sampleBilinearRunSse2(Pixel* out, int n, const TexelView& tv, std::int32_t s, std::int32_t t,
                                  std::int32_t ds, std::int32_t dt) {
    int i = 0;
    if (sse2::NearestWalk::fits(tv)) {
        auto run = [&](auto walk) {
            for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), walk.next());
        };
        if (dt == 0) {
            run(sse2::BilinearWalk<true>(tv, s, t, ds, dt));
        } else {
            run(sse2::BilinearWalk<false>(tv, s, t, ds, dt));
        }
    }
    sampleBilinearRunScalar(out + i, n - i, tv,
                            std::int32_t(std::uint32_t(s) + std::uint32_t(ds) * std::uint32_t(i)),
                            std::int32_t(std::uint32_t(t) + std::uint32_t(dt) * std::uint32_t(i)), ds, dt);
}

namespace sse2 {

// One to three pixels into and out of the low lanes of a register, with
// loads and stores of their own width (a narrow store read back wide
// stalls the load).
ENGINE_RASTER_INLINE __m128i loadPartial(const Pixel* p, int k) {
    if (k == 1) return _mm_cvtsi32_si128(int(p[0]));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if (k == 2) return two;
    return _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(int(p[2])));
}

ENGINE_RASTER_INLINE void storePartial(Pixel* p, __m128i v, int k) {
    if (k == 1) {
        p[0] = Pixel(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (k == 3) p[2] = Pixel(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

}  // namespace sse2

// BLEND only. The last one to three pixels are worked on in part of a
// register, so nothing is read or written past either run. Every group is
// blended, transparent and opaque ones too: testing for them costs more on
// mixed pictures than it saves (a wholly opaque picture is copied anyway).
template <bool Solid = false>
ENGINE_RASTER_INLINE void blendSpanSse2(Pixel* dst, const Pixel* src, int n) {
    __m128i solid = _mm_setzero_si128();
    if constexpr (Solid) solid = _mm_set1_epi32(int(src[0]));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Solid ? solid : _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), sse2::blend4(s, d));
    }
    const int rest = n - i;
    if (rest <= 0) return;
    const __m128i s = Solid ? solid : sse2::loadPartial(src + i, rest);
    sse2::storePartial(dst + i, sse2::blend4(s, sse2::loadPartial(dst + i, rest)), rest);
}

// MASKED: each source pixel whose alpha has its top bit set replaces the
// target, the others leave it (and, or-not of the sign of alpha).
ENGINE_RASTER_INLINE void maskedSpanSse2(Pixel* dst, const Pixel* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i m = _mm_srai_epi32(s, 31);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(m, s), _mm_andnot_si128(m, d)));
    }
    const int rest = n - i;
    if (rest <= 0) return;
    const __m128i s = sse2::loadPartial(src + i, rest), d = sse2::loadPartial(dst + i, rest);
    const __m128i m = _mm_srai_epi32(s, 31);
    sse2::storePartial(dst + i, _mm_or_si128(_mm_and_si128(m, s), _mm_andnot_si128(m, d)), rest);
}

#endif

// ---- chosen at compile time ----------------------------------------------

// out has room for n rounded up to four.
inline void sampleNearestRun(Pixel* out, int n, const TexelView& tv, std::int32_t s, std::int32_t t,
                             std::int32_t ds, std::int32_t dt) {
#ifdef GLIMMORA_RASTER_SSE2
    sampleNearestRunSse2(out, n, tv, s, t, ds, dt);
#else
    sampleNearestRunScalar(out, n, tv, s, t, ds, dt);
#endif
}

inline void modulateSpan(Pixel* dst, const Pixel* src, int n, const Modulation& mod) {
#ifdef GLIMMORA_RASTER_SSE2
    modulateSpanSse2(dst, src, n, mod);
#else
    modulateSpanScalar(dst, src, n, mod);
#endif
}

template <BlendMode M, bool Solid = false>
void blendSpan(Pixel* dst, const Pixel* src, int n) {
#ifdef GLIMMORA_RASTER_SSE2
    if constexpr (M == BlendMode::BLEND) {
        blendSpanSse2<Solid>(dst, src, n);
        return;
    } else if constexpr (M == BlendMode::MASKED && !Solid) {
        maskedSpanSse2(dst, src, n);
        return;
    }
#endif
    blendSpanScalar<M, Solid>(dst, src, n);
}

}  // namespace engine::raster
