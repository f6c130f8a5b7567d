// The per-frame driver: falling, locking, resolving queued effects, settling
// and the transform pass.

#include "model/board.h"
#include "model/board_sounds.h"
#include "model/control_tracking.h"
#include "model/game_config.h"

namespace {
constexpr float LOCK_DELAY = 2.0f;      // seconds a resting piece may wait
constexpr float IDLE_LOCK_TIME = 0.3f;  // seconds without control before a resting piece locks
// Seconds a piece may rest on the stack, all told, however long the player
// holds the controls: held controls lengthen the wait but cannot stall a game.
constexpr float MAX_REST_TIME = 2.0f;
constexpr float EFFECT_START_DELAY = 0.2f;
}  // namespace

// Sets both values, so a temporary step still running loses its speed at once and its expiry
// restores this interval.
void Board::changeBaseStep(float interval) {
    stepInterval = interval;
    baseStepInterval = interval;
}

void Board::changeTimeStep(float interval, float duration) {
    // Saved only when no temporary step is running; otherwise the temporary speed would become the
    // one to restore. A repeat call restarts the duration but keeps the first interval.
    if (timeStepLeft == 0) {
        baseStepInterval = stepInterval;
        stepInterval = interval;
    }
    timeStepLeft = duration;
}

bool Board::probeMove(int dx, int dy) {
    if (!moveCurrentElement(dx, dy)) return false;
    moveCurrentElement(-dx, -dy);
    return true;
}

void Board::step(float dt) {
    if (comboTime > 0) comboTime -= dt;
    if (timeStepLeft > 0) {
        timeStepLeft -= dt;
        if (timeStepLeft <= 0) {
            stepInterval = baseStepInterval;
            // Exactly 0, because changeTimeStep tests for equality and the subtraction can
            // overshoot.
            timeStepLeft = 0;
        }
    }
    // The timers above run without a piece, but every state below waits for one, queued effects
    // included.
    if (!currentElement) return;

    switch (state) {
        case FALLING: {
            if (gameOver) return;
            if (controlTracking) {
                const bool down = probeMove(0, -1);
                const bool right = probeMove(1, 0);
                const bool left = probeMove(-1, 0);
                if (!down) {
                    stepTime = stepInterval;  // reach the lock test this frame
                    restTime += dt;
                    // A piece that cannot move down or sideways locks this frame; one that can
                    // still slide waits for 0.3 s without control or 2 s of total rest.
                    if ((!left && !right) || restTime >= MAX_REST_TIME) {
                        lockDelay = 0;
                    } else if (controlTracking->isUserControlling()) {
                        lockDelay = LOCK_DELAY;
                        idleTime = 0;
                    } else {
                        idleTime += dt;
                        if (idleTime >= IDLE_LOCK_TIME) lockDelay = 0;
                    }
                }
            }
            stepTime += dt;
            if (stepTime < stepInterval) return;
            stepTime = 0;

            // For a piece of height 2 the limit is 3 - 2 = 1, so the window closes on the tick
            // after its second row of gravity.
            if (quickDownBonus && rowsFallen > GameConfig::ROW_CAN_USE_QUICK_DOWN - currentElement->height) {
                quickDownBonus = false;
                currentElement->onQuickDownEnd();
            }

            const bool gravity = !(GameConfig::IS_FIRST && guideState != GUIDE_DONE);
            if (gravity) {
                if (moveCurrentElement(0, -1)) {
                    ++rowsFallen;
                    if (controlTracking && !controlTracking->isUserControlling()) {
                        const bool any = probeMove(0, -1) || probeMove(1, 0) || probeMove(-1, 0);
                        if (!any) stepTime = stepInterval;
                    }
                    return;
                }
            } else if (moveCurrentElement(0, -1)) {
                moveCurrentElement(0, 1);  // the tutorial piece only moves when the player moves it
                return;
            }
            lockDelay -= dt;
            if (lockDelay > 0) return;
            lockPiece(gravity);
            return;
        }
        case SETTLING: {
            stepTime += dt;
            if (stepTime < settleInterval) return;
            stepTime = 0;
            // A drop can create new matches, so resolving and settling alternate until a check
            // finds none and the transform pass fires no fuse.
            if (checkMatch(false)) {
                effectDelay = EFFECT_START_DELAY;
                state = RESOLVING;
                return;
            }
            state = IDLE;
            maxRow = countMaxRow();
            bool lit = false;
            runTransformPass(lit);
            if (lit) {
                effectDelay = EFFECT_START_DELAY;
                state = RESOLVING;
            }
            return;
        }
        case RESOLVING: {
            // Timed entries count down together; each fires when its delay runs out.
            for (size_t i = 0; i < timedEffects.size();) {
                timedEffects[i].delay -= dt;
                if (timedEffects[i].delay <= 0) {
                    // Copied because the erase invalidates references into the queue. The index
                    // stays put afterwards, since the next entry slides into this place.
                    const CheckPoint fired = timedEffects[i];
                    timedEffects.erase(timedEffects.begin() + static_cast<std::ptrdiff_t>(i));
                    onEffect(fired.row, fired.col, 0);
                } else {
                    ++i;
                }
            }
            if (!timedEffects.empty()) return;
            if (!chainEffects.empty()) {
                effectTime += dt;
                if (effectTime >= effectDelay) {
                    effectTime = 0;
                    // Chain entries wait for the timed queue to empty, then run last in, first
                    // out. The value onEffect returns is the wait before the next one or, after
                    // the last, before the drop.
                    const CheckPoint fired = chainEffects.back();
                    chainEffects.pop_back();
                    effectDelay = onEffect(fired.row, fired.col, fired.kind);
                }
                return;
            }
            effectTime += dt;
            if (effectTime >= effectDelay) {
                effectTime = 0;
                finalDrop();
                state = SETTLING;
                timedEffects.clear();
                chainEffects.clear();
                clearedRows.clear();
            }
            return;
        }
        default:
            return;  // IDLE and HELD wait for the owner
    }
}

void Board::lockPiece(bool gravity) {
    idleTime = 0;
    restTime = 0;
    lockDelay = LOCK_DELAY;
    onMoveEnd();
    if (checkMatch(true)) {
        dryLocks = 0;
        effectDelay = EFFECT_START_DELAY;
        playBoardSound(gravity ? BoardSound::EAT_SCORE : BoardSound::FLY_TO_TOP);
        state = RESOLVING;
        // Runs the resolving state within this call and adds no time, so timed entries already at
        // 0 fire without waiting a frame.
        step(0);
        return;
    }
    state = IDLE;
    if (!gravity) return;  // tutorial locks do not count toward rising rows
    maxRow = countMaxRow();
    ++dryLocks;
    // Only gravity locks without a match count. From 2, the first leaves 1, the second reaches 0
    // and warns, and the third goes below 0 and queues a rising row.
    --riseCountdown;
    if (riseCountdown == 0) {
        if (lockOpenCallback) lockOpenCallback();
        riseWarning = true;
    } else if (riseCountdown < 0) {
        effectDelay = springCallback ? springCallback() : 0.0f;
        riseCountdown = 0;
        chainEffects.push_back({0, 0, 0, MapPoint::ITEM_UP});
        state = RESOLVING;
    }
}

// litFuse is raised here but never lowered, so the caller must start it at false.
void Board::runTransformPass(bool& litFuse) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            MapPointData& d = cell(r, c);
            if (!d.settled) {
                if (d.transformCountdown > 0) --d.transformCountdown;
            } else if (d.fuseLit && d.fuse > 0) {
                // A cell still waiting to transform does not burn its fuse. With countdown 1 and
                // fuse 2, it transforms in the first pass, burns to 1 in the second and fires in
                // the third.
                --d.fuse;
            }
            if (!d.settled && d.transformCountdown == 0) {
                const int fuse = d.fuse;
                fill(r, c, d.transformType, "", true, FORM_COLOR::FORM_1);
                MapPointData& after = cell(r, c);  // fill may be overridden; re-read the record
                after.fuse = fuse;
                after.settled = true;
                after.fuseLit = true;
                onTransform(r, c);
            }
            MapPointData& now = cell(r, c);
            if (now.fuseLit && now.fuse == 0) {
                // Put out before queueing, so later passes do not queue the same fuse again.
                now.fuseLit = false;
                chainEffects.push_back({r, c, 0, 0});
                litFuse = true;
            }
        }
    }
}
