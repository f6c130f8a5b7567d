#pragma once
// Rows of a textured parallelogram for the software rasteriser (internal):
// for one pixel row, the pixels whose centres lie inside and the texel
// position at the first of them. The portable scalar form is the
// reference; where the compiler offers SSE2 a form that works out both
// edge pairs in one register gives the same spans (the same double
// operations in the same order, without a branch per edge).

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/render/software_rasterizer_spans.h"

namespace engine::raster {

// std::ceil and std::floor can be library calls on baseline x86-64; these
// run once or twice per row of every shape.
ENGINE_RASTER_INLINE int ceilIndex(double v) {
    v = std::clamp(v, -1.0e9, 1.0e9);
    const int i = int(v);
    return i + (double(i) < v);
}
ENGINE_RASTER_INLINE int floorIndex(double v) {
    v = std::clamp(v, -1.0e9, 1.0e9);
    const int i = int(v);
    return i - (double(i) > v);
}

// 16.16 fixed point, saturated so that steps of tiny shapes cannot wrap.
ENGINE_RASTER_INLINE std::int32_t toFixed(double v) {
    return std::int32_t(std::clamp(v * 65536.0, -1.0e9, 1.0e9));
}

// Narrows [lo, hi) to the integers i with 0 <= v + dv·i < 1 (inv = 1 / dv).
ENGINE_RASTER_INLINE void narrowToUnit(double v, double dv, double inv, int& lo, int& hi) {
    if (dv == 0) {
        if (!(v >= 0 && v < 1)) hi = lo;
        return;
    }
    int first, end;
    if (dv > 0) {
        first = ceilIndex(-v * inv);
        end = ceilIndex((1 - v) * inv);
    } else {
        first = floorIndex((1 - v) * inv) + 1;
        end = floorIndex(-v * inv) + 1;
    }
    lo = std::max(lo, first);
    hi = std::min(hi, end);
}

// The centre of pixel (x, y) lies at (a, b) = (a00 + dadx·x + dady·y,
// b00 + dbdx·x + dbdy·y) of the shape, inside it for a and b in [0, 1),
// and shows texel (s0 + a·su + b·sv, t0 + a·tu + b·tv).
struct QuadRows {
    double a00, dadx, dady, b00, dbdx, dbdy;
    double invA, invB;  // 1 / dadx and 1 / dbdx, 0 where those are 0
    double s0, su, sv, t0, tu, tv;
    int x0, x1;  // the columns allowed (bounding box and clip)
};

// Pixels [lo, hi) of a row, texel position at lo in 16.16.
struct RowSpan {
    int lo = 0, hi = 0;
    std::int32_t s = 0, t = 0;
};

// False when the row has no pixel inside.
ENGINE_RASTER_INLINE bool rowSpanScalar(const QuadRows& q, int y, RowSpan& out) {
    const double aRow = q.a00 + q.dady * y, bRow = q.b00 + q.dbdy * y;
    int lo = q.x0, hi = q.x1;
    narrowToUnit(aRow, q.dadx, q.invA, lo, hi);
    narrowToUnit(bRow, q.dbdx, q.invB, lo, hi);
    if (lo >= hi) return false;
    const double a = aRow + q.dadx * lo, b = bRow + q.dbdx * lo;
    out = {lo, hi, toFixed(q.s0 + a * q.su + b * q.sv), toFixed(q.t0 + a * q.tu + b * q.tv)};
    return true;
}

#ifdef GLIMMORA_RASTER_SSE2

// a in the low lane, b in the high one. For a rising lane (dv > 0) first =
// ⌈−v·inv⌉ and end = ⌈(1 − v)·inv⌉; a falling one takes ⌊x⌋ + 1 = 1 − ⌈−x⌉
// of the negated values, which are (v − 1)·inv and v·inv exactly, so both
// are ⌈(v + k)·m⌉ with per-lane k and m = ∓inv, turned round where falling.
class RowWalkSse2 {
public:
    explicit RowWalkSse2(const QuadRows& q) : q_(q), zeroA_(q.dadx == 0), zeroB_(q.dbdx == 0) {
        ab0_ = _mm_set_pd(q.b00, q.a00);
        perY_ = _mm_set_pd(q.dbdy, q.dady);
        perX_ = _mm_set_pd(q.dbdx, q.dadx);
        const bool risingA = q.dadx > 0, risingB = q.dbdx > 0;
        scale_ = _mm_set_pd(risingB ? -q.invB : q.invB, risingA ? -q.invA : q.invA);
        firstShift_ = _mm_set_pd(risingB ? 0.0 : -1.0, risingA ? 0.0 : -1.0);
        endShift_ = _mm_set_pd(risingB ? -1.0 : 0.0, risingA ? -1.0 : 0.0);
        // −1 in the 32-bit lanes of falling edge pairs.
        falling_ = _mm_set_epi32(0, 0, risingB ? 0 : -1, risingA ? 0 : -1);
        u_ = _mm_set_pd(q.tu, q.su);
        v_ = _mm_set_pd(q.tv, q.sv);
        st0_ = _mm_set_pd(q.t0, q.s0);
    }

    ENGINE_RASTER_INLINE bool row(int y, RowSpan& out) const {
        const __m128d ab = _mm_add_pd(ab0_, _mm_mul_pd(perY_, _mm_set1_pd(double(y))));
        const __m128i first = bound(_mm_mul_pd(_mm_add_pd(ab, firstShift_), scale_));
        const __m128i end = bound(_mm_mul_pd(_mm_add_pd(ab, endShift_), scale_));
        int firstA = _mm_cvtsi128_si32(first), firstB = _mm_cvtsi128_si32(_mm_srli_si128(first, 4));
        int endA = _mm_cvtsi128_si32(end), endB = _mm_cvtsi128_si32(_mm_srli_si128(end, 4));
        if (zeroA_ || zeroB_) [[unlikely]] {
            // An edge pair parallel to the rows: the row is inside it or not.
            const double aRow = _mm_cvtsd_f64(ab), bRow = _mm_cvtsd_f64(_mm_unpackhi_pd(ab, ab));
            if (zeroA_) {
                if (!(aRow >= 0 && aRow < 1)) return false;
                firstA = INT_MIN;
                endA = INT_MAX;
            }
            if (zeroB_) {
                if (!(bRow >= 0 && bRow < 1)) return false;
                firstB = INT_MIN;
                endB = INT_MAX;
            }
        }
        const int lo = std::max({q_.x0, firstA, firstB}), hi = std::min({q_.x1, endA, endB});
        if (lo >= hi) return false;
        const __m128d at = _mm_add_pd(ab, _mm_mul_pd(perX_, _mm_set1_pd(double(lo))));
        const __m128d a = _mm_unpacklo_pd(at, at), b = _mm_unpackhi_pd(at, at);
        const __m128d st = _mm_add_pd(_mm_add_pd(st0_, _mm_mul_pd(a, u_)), _mm_mul_pd(b, v_));
        const __m128i fixed = _mm_cvttpd_epi32(clampBillion(_mm_mul_pd(st, _mm_set1_pd(65536.0))));
        out = {lo, hi, _mm_cvtsi128_si32(fixed), _mm_cvtsi128_si32(_mm_srli_si128(fixed, 4))};
        return true;
    }

private:
    // std::clamp to ±1e9, a NaN kept as it is.
    static ENGINE_RASTER_INLINE __m128d clampBillion(__m128d v) {
        return _mm_max_pd(_mm_set1_pd(-1.0e9), _mm_min_pd(_mm_set1_pd(1.0e9), v));
    }
    // ceilIndex of both lanes, then 1 − that in falling lanes (wrapping as
    // the scalar INT_MIN + 1 does for a NaN).
    ENGINE_RASTER_INLINE __m128i bound(__m128d v) const {
        v = clampBillion(v);
        const __m128i i = _mm_cvttpd_epi32(v);
        const __m128i below = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(i), v));
        const __m128i up = _mm_sub_epi32(i, _mm_shuffle_epi32(below, _MM_SHUFFLE(3, 3, 2, 0)));
        return _mm_sub_epi32(_mm_xor_si128(up, falling_), _mm_add_epi32(falling_, falling_));
    }

    QuadRows q_;
    bool zeroA_, zeroB_;
    __m128d ab0_, perY_, perX_, scale_, firstShift_, endShift_, u_, v_, st0_;
    __m128i falling_;
};

#endif

// Rows one after another, the form chosen at compile time.
#ifdef GLIMMORA_RASTER_SSE2
using RowWalk = RowWalkSse2;
#else
class RowWalk {
public:
    explicit RowWalk(const QuadRows& q) : q_(q) {}
    ENGINE_RASTER_INLINE bool row(int y, RowSpan& out) const { return rowSpanScalar(q_, y, out); }

private:
    QuadRows q_;
};
#endif

}  // namespace engine::raster
