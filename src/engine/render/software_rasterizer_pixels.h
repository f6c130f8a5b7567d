#pragma once
// Per-pixel helpers of the software rasteriser (internal): packed RGBA32
// pixels, texture sampling and blend equations. A pixel is the uint32 read
// from RGBA32 memory on a little-endian machine: R in bits 0-7, G 8-15,
// B 16-23, A 24-31. Two 8-bit channels are worked on at once in 16-bit lanes
// (R and B, G and A), which keeps the loops short and lets them vectorise.

#include <SDL_endian.h>

#include <algorithm>
#include <cstdint>

#if SDL_BYTEORDER != SDL_LIL_ENDIAN
#error "the software rasteriser expects little-endian RGBA32 pixels"
#endif

// The samplers and blends are called once per pixel: a call there costs
// more than the work, so they are always inlined.
#if defined(__GNUC__) || defined(__clang__)
#define ENGINE_RASTER_INLINE inline __attribute__((always_inline))
#else
#define ENGINE_RASTER_INLINE inline
#endif

namespace engine::raster {

using Pixel = std::uint32_t;

constexpr Pixel kLanes = 0x00ff00ffu;

inline constexpr unsigned alphaOf(Pixel p) { return p >> 24; }

// Each 16-bit lane of x (at most 255·255 + 255) divided by 255, rounded.
inline constexpr Pixel div255Lanes(Pixel x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Lanes above 255 become 255 (lanes hold at most 510).
inline constexpr Pixel saturateLanes(Pixel x) {
    const Pixel over = (x >> 8) & 0x00010001u;
    return (x | (over * 0xffu)) & kLanes;
}

inline constexpr unsigned div255(unsigned x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Texel channels scaled by a colour (r, g, b, a in 0..255).
struct Modulation {
    unsigned r = 255, g = 255, b = 255, a = 255;
    bool isIdentity() const { return (r & g & b & a) == 255; }
    ENGINE_RASTER_INLINE Pixel apply(Pixel p) const {
        return div255((p & 0xff) * r) | (div255(((p >> 8) & 0xff) * g) << 8) |
               (div255(((p >> 16) & 0xff) * b) << 16) | (div255((p >> 24) * a) << 24);
    }
};

// How a source pixel (straight alpha unless said) lands on the target.
enum class BlendMode {
    COPY,            // dst = src
    BLEND,           // dstRGB = srcRGB·srcA + dstRGB·(1−srcA); dstA = srcA + dstA·(1−srcA)
    ADD,             // dstRGB = srcRGB·srcA + dstRGB (saturating); dstA = dstA
    PREMULTIPLIED,   // dstRGB = srcRGB + dstRGB·(1−srcA); dstA = srcA + dstA·(1−srcA)
    ADD_UNWEIGHTED,  // dst = src + dst (saturating), alpha too
    // BLEND for sources whose alpha is only 0 or 255: dst = src where srcA
    // is 255, else dst (chosen by the top bit of alpha, as the wide forms do).
    MASKED,
};

template <BlendMode M>
ENGINE_RASTER_INLINE Pixel blend(Pixel s, Pixel d) {
    if constexpr (M == BlendMode::COPY) {
        return s;
    } else if constexpr (M == BlendMode::BLEND) {
        const unsigned sa = alphaOf(s), ia = 255 - sa;
        if (sa == 255) return s;
        const Pixel rb = div255Lanes((s & kLanes) * sa + (d & kLanes) * ia);
        // 255 in the source alpha lane gives dstA = srcA + dstA·(1−srcA).
        const Pixel ga = div255Lanes((((s >> 8) & 0xffu) | 0x00ff0000u) * sa + ((d >> 8) & kLanes) * ia);
        return rb | (ga << 8);
    } else if constexpr (M == BlendMode::MASKED) {
        return (s & 0x80000000u) ? s : d;
    } else if constexpr (M == BlendMode::ADD) {
        const unsigned sa = alphaOf(s);
        const Pixel rb = saturateLanes((d & kLanes) + div255Lanes((s & kLanes) * sa));
        const Pixel g = std::min(255u, ((d >> 8) & 0xffu) + div255(((s >> 8) & 0xffu) * sa));
        return rb | (g << 8) | (d & 0xff000000u);
    } else if constexpr (M == BlendMode::PREMULTIPLIED) {
        const unsigned ia = 255 - alphaOf(s);
        const Pixel rb = saturateLanes((s & kLanes) + div255Lanes((d & kLanes) * ia));
        const Pixel ga = saturateLanes(((s >> 8) & kLanes) + div255Lanes(((d >> 8) & kLanes) * ia));
        return rb | (ga << 8);
    } else {
        const Pixel rb = saturateLanes((s & kLanes) + (d & kLanes));
        const Pixel ga = saturateLanes(((s >> 8) & kLanes) + ((d >> 8) & kLanes));
        return rb | (ga << 8);
    }
}

// A source pixel that leaves the target as it is.
template <BlendMode M>
inline bool isNoOp(Pixel s) {
    if constexpr (M == BlendMode::COPY) {
        return false;
    } else if constexpr (M == BlendMode::ADD_UNWEIGHTED) {
        return s == 0;
    } else if constexpr (M == BlendMode::PREMULTIPLIED) {
        return s == 0;
    } else {
        return alphaOf(s) == 0;
    }
}

// A texture as the sampler reads it: rows of width pixels, and the texel
// rectangle [x0, x1) × [y0, y1) that sampling is clamped to.
struct TexelView {
    const Pixel* pixels = nullptr;
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Texel coordinates are 16.16 fixed point, texel centres at n + 0.5.
// Clamp = false when the caller knows every texel read is inside the view.
template <bool Clamp>
ENGINE_RASTER_INLINE Pixel sampleNearest(const TexelView& t, std::int32_t s, std::int32_t u) {
    int x = s >> 16, y = u >> 16;
    if constexpr (Clamp) {
        x = std::clamp(x, t.x0, t.x1 - 1);
        y = std::clamp(y, t.y0, t.y1 - 1);
    }
    return t.pixels[std::size_t(y) * std::size_t(t.width) + std::size_t(x)];
}

// a + (b − a)·f for f in 0..256, per channel.
ENGINE_RASTER_INLINE Pixel lerp(Pixel a, Pixel b, unsigned f) {
    const unsigned g = 256 - f;
    const Pixel rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    const Pixel ga = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ga;
}

template <bool Clamp>
ENGINE_RASTER_INLINE Pixel sampleBilinear(const TexelView& t, std::int32_t s, std::int32_t u) {
    s -= 0x8000;
    u -= 0x8000;
    const int xs = s >> 16, ys = u >> 16;
    const unsigned fx = (unsigned(s) >> 8) & 0xff, fy = (unsigned(u) >> 8) & 0xff;
    if constexpr (Clamp) {
        const int xa = std::clamp(xs, t.x0, t.x1 - 1), xb = std::clamp(xs + 1, t.x0, t.x1 - 1);
        const Pixel* rowA = t.pixels + std::size_t(std::clamp(ys, t.y0, t.y1 - 1)) * std::size_t(t.width);
        const Pixel* rowB = t.pixels + std::size_t(std::clamp(ys + 1, t.y0, t.y1 - 1)) * std::size_t(t.width);
        return lerp(lerp(rowA[xa], rowA[xb], fx), lerp(rowB[xa], rowB[xb], fx), fy);
    } else {
        const Pixel* a = t.pixels + std::size_t(ys) * std::size_t(t.width) + std::size_t(xs);
        const Pixel* b = a + t.width;
        return lerp(lerp(a[0], a[1], fx), lerp(b[0], b[1], fx), fy);
    }
}

// Steps [first, end) of n steps from (s, u) whose texel reads all lie
// inside the view, so that the unclamped samplers may be used there. The
// range is found in floating point (a division, not four 64-bit ones) and
// then checked exactly at both ends: it may come out a step short, never
// a step too long, and a clamped read of an inside texel is the same read.
template <bool Bilinear>
inline void stepsInside(const TexelView& t, std::int32_t s, std::int32_t u, std::int32_t ds, std::int32_t du,
                        int n, int& first, int& end) {
    const std::int64_t bias = Bilinear ? 0x8000 : 0, reach = Bilinear ? 2 : 1;
    first = 0;
    end = n;
    auto narrow = [&](std::int64_t v, std::int64_t dv, int lo, int hi) {
        const std::int64_t low = std::int64_t(lo) << 16, high = (std::int64_t(hi) << 16) + 0xffff;
        if (hi < lo) {
            end = first;
            return;
        }
        if (dv == 0) {
            if (v < low || v > high) end = first;
            return;
        }
        const double inv = 1.0 / double(dv);
        double from = double(low - v) * inv, to = double(high - v) * inv;
        if (dv < 0) std::swap(from, to);
        // Within the int range, rounded inwards (truncation towards zero, then corrected).
        from = std::clamp(from, -1.0, double(n) + 1);
        to = std::clamp(to, -2.0, double(n));
        int f = int(from);
        f += double(f) < from;
        int e = int(to);
        e -= double(e) > to;
        first = std::max(first, f);
        end = std::min(end, e + 1);
        auto inside = [&](int i) {
            const std::int64_t x = v + dv * i;
            return x >= low && x <= high;
        };
        while (first < end && !inside(first)) ++first;
        while (end > first && !inside(end - 1)) --end;
    };
    narrow(std::int64_t(s) - bias, ds, t.x0, t.x1 - int(reach));
    narrow(std::int64_t(u) - bias, du, t.y0, t.y1 - int(reach));
    if (end < first) end = first;
}

}  // namespace engine::raster
