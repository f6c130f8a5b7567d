/*
 * Decides from a game-over count and one retained stopwatch whether an ad is due; until
 * sceneStarted has made the stopwatch, elapsed time cannot count, so then only the second game
 * over brings an ad.
 */
#include "play/ad_pacing.h"

#include "progress/time_helper.h"

AdPacing& AdPacing::instance() {
    static AdPacing pacing;
    return pacing;
}

AdPacing::~AdPacing() { reset(); }

void AdPacing::sceneStarted() {
    if (stopwatch_) return;
    stopwatch_ = TimeHelper::create();
    stopwatch_->retain();
    stopwatch_->reset();
}

bool AdPacing::adDueAtGameOver() {
    gameOvers_ += 1;
    const bool minutePassed = stopwatch_ && stopwatch_->getSpanTime() >= PACE_MS;
    if (!((gameOvers_ == 1 && minutePassed) || gameOvers_ > 1)) return false;
    gameOvers_ = 0;
    if (stopwatch_) stopwatch_->reset();
    return true;
}

void AdPacing::reset() {
    if (stopwatch_) stopwatch_->release();
    stopwatch_ = nullptr;
    gameOvers_ = 0;
}
