#pragma once
// AVX2 forms of the rasteriser's nearest-sample and blend runs (internal):
// eight pixels at a time, the same integer rounding as the SSE2 and scalar
// forms, so every form gives the same pixels. The build stays baseline
// x86-64: these functions are compiled for AVX2 on their own and chosen at
// run time (avx2Available), never called on a processor without it.

#include <climits>
#include <cstdint>

#include "engine/render/software_rasterizer_rows.h"
#include "engine/render/software_rasterizer_spans.h"

#if defined(GLIMMORA_RASTER_SSE2) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GLIMMORA_RASTER_AVX2 1
#endif

#ifdef GLIMMORA_RASTER_AVX2

#define ENGINE_RASTER_AVX2 __attribute__((target("avx2")))
#define ENGINE_RASTER_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

namespace engine::raster {

// Asked once; the answer does not change while the program runs.
inline bool avx2Available() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Off: the rasteriser takes the SSE2 forms even where AVX2 is there (so
// tests can hold one against the other). Main thread only, as drawing is.
inline bool& avx2Allowed() {
    static bool allowed = true;
    return allowed;
}

inline bool useAvx2() { return avx2Allowed() && avx2Available(); }

namespace avx2 {

// Nearest samples eight steps at a time: columns and rows clamped to the
// view in 32-bit lanes, then x + y·width. For views whose indices fit an
// int32 (fits).
class NearestWalk {
public:
    static bool fits(const TexelView& tv) {
        return std::int64_t(tv.width) * std::int64_t(std::max(tv.y1, 1)) <= std::int64_t(INT32_MAX);
    }

    ENGINE_RASTER_AVX2_INLINE NearestWalk(const TexelView& tv, std::int32_t s, std::int32_t t,
                                          std::int32_t ds, std::int32_t dt)
        : px_(tv.pixels), ds_(ds), dt_(dt) {
        const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        // Wrapping steps, as the scalar walk adds them.
        s8_ = _mm256_add_epi32(_mm256_set1_epi32(s), _mm256_mullo_epi32(_mm256_set1_epi32(ds), k));
        t8_ = _mm256_add_epi32(_mm256_set1_epi32(t), _mm256_mullo_epi32(_mm256_set1_epi32(dt), k));
        ds8_ = _mm256_set1_epi32(int(std::uint32_t(ds) * 8u));
        dt8_ = _mm256_set1_epi32(int(std::uint32_t(dt) * 8u));
        x0_ = _mm256_set1_epi32(tv.x0);
        y0_ = _mm256_set1_epi32(tv.y0);
        xm_ = _mm256_set1_epi32(tv.x1 - 1);
        ym_ = _mm256_set1_epi32(tv.y1 - 1);
        w_ = _mm256_set1_epi32(tv.width);
    }

    // Steps back by k (the next samples start k steps earlier).
    ENGINE_RASTER_AVX2_INLINE void back(int k) {
        s8_ = _mm256_sub_epi32(s8_, _mm256_set1_epi32(int(std::uint32_t(ds_) * std::uint32_t(k))));
        t8_ = _mm256_sub_epi32(t8_, _mm256_set1_epi32(int(std::uint32_t(dt_) * std::uint32_t(k))));
    }

    // The next eight samples.
    ENGINE_RASTER_AVX2_INLINE __m256i next() {
        const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(s8_, 16), x0_), xm_);
        const __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(t8_, 16), y0_), ym_);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(y, w_), x);
        s8_ = _mm256_add_epi32(s8_, ds8_);
        t8_ = _mm256_add_epi32(t8_, dt8_);
        // Eight plain loads: on Zen 3 a gather of eight costs more (1.51 against
        // 1.47 ms a frame in bench_engine_frame's DrawRawRasterizer/1000).
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
        const __m128i lo = _mm_setr_epi32(int(px_[at[0]]), int(px_[at[1]]), int(px_[at[2]]), int(px_[at[3]]));
        const __m128i hi = _mm_setr_epi32(int(px_[at[4]]), int(px_[at[5]]), int(px_[at[6]]), int(px_[at[7]]));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }

private:
    const Pixel* px_;
    std::int32_t ds_, dt_;
    __m256i s8_, t8_, ds8_, dt8_, x0_, y0_, xm_, ym_, w_;
};

ENGINE_RASTER_AVX2_INLINE __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// BLEND on four pixels in 16-bit lanes; the source alpha lane counts as 255.
ENGINE_RASTER_AVX2_INLINE __m256i blendLanes(__m256i s, __m256i d) {
    const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return div255(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_or_si256(s, alphaLane), a), _mm256_mullo_epi16(d, ia)));
}

// Unpacking and packing both work within each 128-bit half: the order holds.
ENGINE_RASTER_AVX2_INLINE __m256i blend8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = blendLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = blendLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_packus_epi16(lo, hi);
}

ENGINE_RASTER_AVX2_INLINE __m256i masked8(__m256i s, __m256i d) {
    return _mm256_blendv_epi8(d, s, _mm256_srai_epi32(s, 31));
}

// The rows of RowWalkSse2, four at a time (a row in each 64-bit lane): the
// same double operations on each value in the same order, and ⌈x⌉ as one
// rounding (exact; a NaN still becomes INT_MIN). Only for shapes with no
// edge pair parallel to the rows (usable).
class RowWalk4 {
public:
    static bool usable(const QuadRows& q) { return q.dadx != 0 && q.dbdx != 0; }

    ENGINE_RASTER_AVX2_INLINE explicit RowWalk4(const QuadRows& q) {
        const bool risingA = q.dadx > 0, risingB = q.dbdx > 0;
        a00_ = _mm256_set1_pd(q.a00);
        dady_ = _mm256_set1_pd(q.dady);
        dadx_ = _mm256_set1_pd(q.dadx);
        b00_ = _mm256_set1_pd(q.b00);
        dbdy_ = _mm256_set1_pd(q.dbdy);
        dbdx_ = _mm256_set1_pd(q.dbdx);
        scaleA_ = _mm256_set1_pd(risingA ? -q.invA : q.invA);
        scaleB_ = _mm256_set1_pd(risingB ? -q.invB : q.invB);
        firstShiftA_ = _mm256_set1_pd(risingA ? 0.0 : -1.0);
        endShiftA_ = _mm256_set1_pd(risingA ? -1.0 : 0.0);
        firstShiftB_ = _mm256_set1_pd(risingB ? 0.0 : -1.0);
        endShiftB_ = _mm256_set1_pd(risingB ? -1.0 : 0.0);
        fallingA_ = _mm_set1_epi32(risingA ? 0 : -1);
        fallingB_ = _mm_set1_epi32(risingB ? 0 : -1);
        x0_ = _mm_set1_epi32(q.x0);
        x1_ = _mm_set1_epi32(q.x1);
        s0_ = _mm256_set1_pd(q.s0);
        su_ = _mm256_set1_pd(q.su);
        sv_ = _mm256_set1_pd(q.sv);
        t0_ = _mm256_set1_pd(q.t0);
        tu_ = _mm256_set1_pd(q.tu);
        tv_ = _mm256_set1_pd(q.tv);
    }

    // Rows y to y + 3: pixels [lo, hi) (none where lo >= hi) and the texel
    // position at lo.
    ENGINE_RASTER_AVX2_INLINE void rows(int y, __m128i& lo, __m128i& hi, __m128i& s, __m128i& t) const {
        const __m256d yv = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3)));
        const __m256d aRow = _mm256_add_pd(a00_, _mm256_mul_pd(dady_, yv));
        const __m256d bRow = _mm256_add_pd(b00_, _mm256_mul_pd(dbdy_, yv));
        const __m128i firstA = bound(_mm256_mul_pd(_mm256_add_pd(aRow, firstShiftA_), scaleA_), fallingA_);
        const __m128i endA = bound(_mm256_mul_pd(_mm256_add_pd(aRow, endShiftA_), scaleA_), fallingA_);
        const __m128i firstB = bound(_mm256_mul_pd(_mm256_add_pd(bRow, firstShiftB_), scaleB_), fallingB_);
        const __m128i endB = bound(_mm256_mul_pd(_mm256_add_pd(bRow, endShiftB_), scaleB_), fallingB_);
        lo = _mm_max_epi32(x0_, _mm_max_epi32(firstA, firstB));
        hi = _mm_min_epi32(x1_, _mm_min_epi32(endA, endB));
        const __m256d lod = _mm256_cvtepi32_pd(lo);
        const __m256d a = _mm256_add_pd(aRow, _mm256_mul_pd(dadx_, lod));
        const __m256d b = _mm256_add_pd(bRow, _mm256_mul_pd(dbdx_, lod));
        s = toFixed(_mm256_add_pd(_mm256_add_pd(s0_, _mm256_mul_pd(a, su_)), _mm256_mul_pd(b, sv_)));
        t = toFixed(_mm256_add_pd(_mm256_add_pd(t0_, _mm256_mul_pd(a, tu_)), _mm256_mul_pd(b, tv_)));
    }

private:
    static ENGINE_RASTER_AVX2_INLINE __m256d clampBillion(__m256d v) {
        return _mm256_max_pd(_mm256_set1_pd(-1.0e9), _mm256_min_pd(_mm256_set1_pd(1.0e9), v));
    }
    static ENGINE_RASTER_AVX2_INLINE __m128i toFixed(__m256d v) {
        return _mm256_cvttpd_epi32(clampBillion(_mm256_mul_pd(v, _mm256_set1_pd(65536.0))));
    }
    // ⌈v⌉, then 1 − that in falling lanes.
    static ENGINE_RASTER_AVX2_INLINE __m128i bound(__m256d v, __m128i falling) {
        const __m128i up =
            _mm256_cvttpd_epi32(_mm256_round_pd(clampBillion(v), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
        return _mm_sub_epi32(_mm_xor_si128(up, falling), _mm_add_epi32(falling, falling));
    }

    __m256d a00_, dady_, dadx_, b00_, dbdy_, dbdx_, scaleA_, scaleB_;
    __m256d firstShiftA_, endShiftA_, firstShiftB_, endShiftB_;
    __m256d s0_, su_, sv_, t0_, tu_, tv_;
    __m128i fallingA_, fallingB_, x0_, x1_;
};

// For tests: rows y to y + 3 through the four-row walk (lo >= hi: none).
inline ENGINE_RASTER_AVX2 void rowSpans4Avx2(const QuadRows& q, int y, RowSpan out[4]) {
    __m128i lo, hi, s, t;
    RowWalk4(q).rows(y, lo, hi, s, t);
    alignas(16) std::int32_t l[4], h[4], ss[4], ts[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(h), hi);
    _mm_store_si128(reinterpret_cast<__m128i*>(ss), s);
    _mm_store_si128(reinterpret_cast<__m128i*>(ts), t);
    for (int k = 0; k < 4; ++k) out[k] = {l[k], h[k], ss[k], ts[k]};
}

}  // namespace avx2

// Writes n rounded up to eight samples (out must have room): the extra
// ones are clamped reads like the rest.
inline ENGINE_RASTER_AVX2 void sampleNearestRunAvx2(Pixel* out, int n, const TexelView& tv, std::int32_t s,
                                                    std::int32_t t, std::int32_t ds, std::int32_t dt) {
    if (!avx2::NearestWalk::fits(tv)) {
        sampleNearestRunScalar(out, n, tv, s, t, ds, dt);
        return;
    }
    avx2::NearestWalk walk(tv, s, t, ds, dt);
    for (int i = 0; i < n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), walk.next());
}

// BLEND and MASKED eight at a time, the rest (under eight) by the SSE2
// forms, which touch nothing past the run; other modes as blendSpan.
template <BlendMode M>
inline ENGINE_RASTER_AVX2 void blendSpanAvx2(Pixel* dst, const Pixel* src, int n) {
    if constexpr (M == BlendMode::BLEND || M == BlendMode::MASKED) {
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i r = M == BlendMode::BLEND ? avx2::blend8(s, d) : avx2::masked8(s, d);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), r);
        }
        blendSpan<M>(dst + i, src + i, n - i);
    } else {
        blendSpan<M>(dst, src, n);
    }
}

}  // namespace engine::raster

#endif
