/*
 * Follows the running play scene frame by frame, adds up its playing time and files one record
 * when the game ends. The scene's address stands for the game: a different one resets the count,
 * and a frame without a board forgets it.
 */
#include "shell/records_keeper.h"

#include <limits>

#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "play/play_screen.h"
#include "progress/game_records.h"
#include "progress/time_helper.h"

RecordsKeeper& RecordsKeeper::getInstance() {
    static RecordsKeeper keeper;
    return keeper;
}

void RecordsKeeper::install() {
    RecordsKeeper* keeper = &getInstance();
    engine::Scheduler* s = engine::Director::getInstance()->getScheduler();
    // Removing the old entry first lets install() be called again without counting each frame
    // twice.
    s->unschedule(SCHEDULE_KEY, keeper);
    s->schedule([keeper](float dt) { keeper->observe(dt); }, keeper, 0, false, SCHEDULE_KEY);
    // Only a play scene has anything to count; out of one the frames may sleep.
    s->setDue(SCHEDULE_KEY, keeper,
              [] { return PlayScreen::findRunning() ? 0.0f : std::numeric_limits<float>::infinity(); });
}

void RecordsKeeper::observe(float dt) {
    PlayScreen* running = PlayScreen::findRunning();
    BlockBoard* board = running ? running->getBoard() : nullptr;
    if (!board) {
        play = nullptr;
        return;
    }
    if (running != play) {  // a new game (the replay button makes a new scene)
        play = running;
        seconds = 0;
        written = false;
    }
    if (written) return;
    if (!running->isGameOverShown()) {
        if (!running->isHalted()) seconds += dt;
        return;
    }
    // Stops later frames of the same game-over panel from adding the game again.
    written = true;
    // Rounds to the nearest second: 12.6 gives 13, 12.4 gives 12.
    GameRecords::addGame(running->getMode(), board->getScore(), board->rowsRemoved(), int(seconds + 0.5f),
                         TimeHelper::wallClockMs());
}
