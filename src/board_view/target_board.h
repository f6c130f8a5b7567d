#pragma once
// The goals panel beside the board: one row per goal (TargetItem::bagTarget),
// a fill bar that grows down the rows with the score and a small jelly riding
// its lower end. The list scrolls up one row at a time as goals are reached.
// The play scene creates it, sets goalCallback and feeds it the score with
// addScore, which it may do every frame.

#include <functional>
#include <vector>

#include "engine/core/node.h"

class Target;

namespace engine {
class Scale9Sprite;
class SkeletonAnimation;
}  // namespace engine

class TargetBoard : public engine::Node {
public:
    static constexpr float ROW_HEIGHT = 125;  // design units between two goal rows

    static TargetBoard* create();
    bool init() override;

    // Opens newly reached goals, scrolls, sets the bar and moves the jelly.
    void addScore(int score);
    void setGoalCallback(const std::function<void()>& callback) { goalCallback = callback; }

    // The bar's height for a score: whole rows for the goals reached plus the
    // share of the way to the next one; full (at the last row) from the last goal on.
    static int barHeightFor(int score);

    engine::Scale9Sprite* progressBar = nullptr;         // child of scrollContent, anchored at its top centre
    engine::SkeletonAnimation* progressJelly = nullptr;  // child of scrollContent, at the bar's lower end
    std::function<void()> goalCallback;                  // once per goal newly reached
    engine::Node* scrollContent = nullptr;               // rows, track, bar and jelly; moved to scroll
    std::vector<Target*> targets;                        // children of scrollContent, in goal order
    int scrolledTo = 0;                                  // highest goal index scrolled for; only grows

    // Where scrollContent comes to rest once its scroll ends.
    float scrollTargetY() const { return scrollTargetY_; }

protected:
    TargetBoard() = default;

private:
    static constexpr int SCROLL_TAG = 0x5C01;

    float scrollTargetY_ = 0;
    int lastScore_ = -1;  // the jelly hops only when the score changes
};
