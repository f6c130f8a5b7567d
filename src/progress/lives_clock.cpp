#include "progress/lives_clock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "progress/name.h"

namespace {

engine::UserStore& store() { return engine::UserStore::getInstance(); }

void writeLife() { store().setIntegerForKey(Name::LIFE, GameConfig::CURRENT_LIFE); }

int clampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// Lives earned by `over` seconds past the moment one was due, and the
// countdown base left over; shared by the catch-up and the tick.
void creditOverdue(std::int64_t over) {
    using namespace GameConfig;
    std::int64_t lives = static_cast<std::int64_t>(CURRENT_LIFE) + 1 + over / MAX_TIME_REVIVE;
    CURRENT_LIFE = static_cast<int>(std::min<std::int64_t>(MAX_LIFE, lives));
    TIME_SAVE = MAX_TIME_REVIVE - static_cast<int>(over % MAX_TIME_REVIVE);
}

}  // namespace

void LivesClock::loadAtStartUp() {
    GameConfig::CURRENT_LIFE = store().getIntegerForKey(Name::LIFE, GameConfig::MAX_LIFE);
    GameConfig::TIME_LEFT = store().getIntegerForKey(Name::TIME_LEFT, GameConfig::MAX_TIME_REVIVE);
}

void LivesClock::catchUpForMenu(TimeHelper* clock) { catchUp(clock, false); }

void LivesClock::catchUpForPlay(TimeHelper* clock) { catchUp(clock, true); }

void LivesClock::catchUp(TimeHelper* clock, bool countThisGame) {
    using namespace GameConfig;
    // Read and written in one transaction, so no game counted meanwhile by
    // another writer is lost.
    int stored = 0;
    PLAYS = store().updateIntegerForKey(Name::GLIMMORA_PLAYS, 0, [&](int value) {
        stored = value;
        const std::int64_t plays = static_cast<std::int64_t>(value) + (countThisGame ? 1 : 0);
        return static_cast<int>(std::clamp<std::int64_t>(plays, 0, INT_MAX));
    });
    IS_FIRST = stored == 0;

    if (!IS_FIRST) {
        LAST_TIME = store().getIntegerForKey(Name::LAST_TIME, 0);
        // Only the menu reloads the count; the play scene uses the one in memory.
        if (!countThisGame) CURRENT_LIFE = store().getIntegerForKey(Name::LIFE, MAX_LIFE);
        clock->setLastTime(LAST_TIME);
        const std::int64_t secs = clock->getSpanTime() / 1000;
        if (CURRENT_LIFE < MAX_LIFE) {
            if (secs < TIME_LEFT) {
                TIME_SAVE = clampToInt(std::max<std::int64_t>(0, TIME_LEFT - secs));
            } else {
                creditOverdue(secs - TIME_LEFT);
            }
        }
    }
    clock->reset();
    if (!countThisGame) writeLife();
}

void LivesClock::tick(TimeHelper* clock) {
    using namespace GameConfig;
    if (CURRENT_LIFE >= MAX_LIFE) return;
    const std::int64_t rem = static_cast<std::int64_t>(TIME_SAVE) - clock->getSpanTime() / 1000;
    if (rem >= 1) {
        TIME_LEFT = static_cast<int>(std::min<std::int64_t>(rem, INT_MAX));
        return;
    }
    // Normally rem is 0 here; after a stall of the frame loop (the app in the
    // background) it is the seconds overdue, and every life earned meanwhile counts.
    creditOverdue(-rem);
    writeLife();
    clock->reset();
}

float LivesClock::secondsToNextTick(const TimeHelper* clock) {
    if (GameConfig::CURRENT_LIFE >= GameConfig::MAX_LIFE) return std::numeric_limits<float>::infinity();
    // The countdown drops as the span passes a whole second; a little after,
    // so the tick taken then sees it.
    const int intoSecond = clock->getSpanTime() % 1000;
    return float(1000 - intoSecond + 2) / 1000.0f;
}

void LivesClock::saveOnLeave(TimeHelper* clock) {
    GameConfig::LAST_TIME = clock->getCurrentTime();
    store().setIntegerForKey(Name::LAST_TIME, GameConfig::LAST_TIME);
    // The countdown goes with the stamp it belongs to, so a process killed
    // before an orderly close still resumes it correctly.
    store().setIntegerForKey(Name::TIME_LEFT, GameConfig::TIME_LEFT);
}

void LivesClock::saveOnClose(TimeHelper* clock) {
    GameConfig::LAST_TIME = clock->getCurrentTime();
    store().setIntegerForKey(Name::LAST_TIME, GameConfig::LAST_TIME);
    writeLife();
    store().setIntegerForKey(Name::TIME_LEFT, GameConfig::TIME_LEFT);
}

// The count just dropped below the maximum: while it was full no countdown
// ran, so a whole period starts now (stored with its stamp).
void LivesClock::startFreshCountdown() {
    using namespace GameConfig;
    TIME_SAVE = MAX_TIME_REVIVE;
    TIME_LEFT = MAX_TIME_REVIVE;
    LAST_TIME = TimeHelper::getCurrentTime();
    store().setIntegerForKey(Name::LAST_TIME, LAST_TIME);
    store().setIntegerForKey(Name::TIME_LEFT, TIME_LEFT);
}

void LivesClock::spendLifeAtGameOver(TimeHelper* clock) {
    using namespace GameConfig;
    const bool wasFull = CURRENT_LIFE >= MAX_LIFE;
    if (CURRENT_LIFE > 0) --CURRENT_LIFE;
    writeLife();
    // The countdown resumes from its base: time spent in the game does not
    // count toward the next life. From a full count no countdown was running,
    // so a whole period starts (a stale base would give the life back at once).
    if (wasFull && CURRENT_LIFE < MAX_LIFE) startFreshCountdown();
    clock->reset();
}

void LivesClock::spendLifeOnAbandon() {
    using namespace GameConfig;
    const bool wasFull = CURRENT_LIFE >= MAX_LIFE;
    if (CURRENT_LIFE > 0) --CURRENT_LIFE;
    writeLife();
    if (wasFull && CURRENT_LIFE < MAX_LIFE) startFreshCountdown();
}

bool LivesClock::hasLifeToStart() {
    if (GameConfig::CURRENT_LIFE >= 1) return true;
    GameConfig::CURRENT_LIFE = 0;
    writeLife();
    return false;
}

void LivesClock::addInvitedLives(int friends) {
    using namespace GameConfig;
    if (friends <= 0 || CURRENT_LIFE >= MAX_LIFE) return;
    CURRENT_LIFE =
        static_cast<int>(std::min<std::int64_t>(MAX_LIFE, static_cast<std::int64_t>(CURRENT_LIFE) + friends));
    writeLife();
}

void LivesClock::addBoardClearedLife() {
    if (GameConfig::CURRENT_LIFE < INT_MAX) ++GameConfig::CURRENT_LIFE;
    writeLife();
}
