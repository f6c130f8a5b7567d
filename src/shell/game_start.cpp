/*
 * Starts a game in the given mode, or shows the no-life pop-up on the host and returns false.
 */
#include "shell/game_start.h"

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "play/popup_nolife.h"
#include "progress/lives_clock.h"
#include "progress/time_helper.h"

bool GameStart::start(engine::Node* host, TimeHelper* clock, const char* tickKey, PlayScreen::Mode mode) {
    if (!LivesClock::hasLifeToStart()) {
        if (PopUpNolife* popUp = PopUpNolife::create()) host->addChild(popUp);
        return false;
    }
    // The clock is saved and the host's tick stopped before the scene is replaced.
    LivesClock::saveOnLeave(clock);
    host->unschedule(tickKey);
    engine::Director::getInstance()->replaceScene(PlayScreen::createScene(mode));
    return true;
}
