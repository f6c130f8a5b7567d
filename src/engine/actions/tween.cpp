/*
 * Stateless easing formulas that reshape linear progress; the back and elastic curves leave the 0
 * to 1 range on the way.
 */
#include "engine/actions/tween.h"

#include <cmath>

namespace engine::tween {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }

float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }

// Two mirrored halves meeting at 0.5. With rate 2, t = 0.25 doubles to 0.5 and gives 0.125.
float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float elasticOut(float t, float period) {
    // Exact ends: at t = 1 the decaying sine would still leave a small remainder.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    if (period <= 0) period = 0.3f;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// Four parabolas of equal steepness; 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine::tween
