#pragma once
// Source and destination blend factors, with the OpenGL numbering that
// particle files use (0 zero, 1 one, 0x0302 src alpha, 0x0303 one minus src alpha…).
// The renderer draws "dst = one" as additive and everything else as normal
// alpha blending (SDL_Renderer offers no other modes on every back end).

#include <cstdint>

namespace engine {

struct BlendFunc {
    std::uint32_t src = 0x0302;
    std::uint32_t dst = 0x0303;

    static constexpr std::uint32_t ZERO = 0;
    static constexpr std::uint32_t ONE = 1;
    static constexpr std::uint32_t SRC_ALPHA = 0x0302;
    static constexpr std::uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool isAdditive() const { return dst == ONE; }

    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // src alpha, one minus src alpha
    static const BlendFunc ALPHA_PREMULTIPLIED;      // one, one minus src alpha
    static const BlendFunc ADDITIVE;                 // src alpha, one
    static const BlendFunc DISABLE;                  // one, zero
};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
inline constexpr BlendFunc BlendFunc::DISABLE{1, 0};

}  // namespace engine
