#pragma once
// The repeat of a held move: how many steps each frame of holding adds after
// the one the press made. Two timings: the phone's ladder (first repeat after
// 0.3 s, then 0.2 s, 0.1 s, then every frame) and a desktop one of a delay
// before the first repeat and a rate after it (a rate of 0 goes the whole
// way in the first repeating frame). Frame times only, no clock.

class HoldRepeat {
public:
    static constexpr int MAX_STEPS_PER_FRAME = 10;  // a board's width: enough to reach a wall

    // The ladder.
    HoldRepeat() = default;
    // The desktop timing, in milliseconds.
    HoldRepeat(int delayMs, int rateMs);

    // A new press: the caller has made its step; the ladder starts again.
    void press();
    // Steps due after dt seconds more of holding.
    int hold(float dt);

private:
    bool ladder_ = true;
    float delay_ = 0.3f, rate_ = 0;  // seconds (desktop timing)
    float timer_ = 0, interval_ = 0.3f;
};
