#pragma once
// The easing curves: progress t in [0, 1] → eased progress (0 → 0, 1 → 1).

namespace engine::tween {

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float backIn(float t);
float backOut(float t);
float elasticOut(float t, float period);
float bounceOut(float t);

}  // namespace engine::tween
