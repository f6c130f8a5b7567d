#pragma once
// Steps the shell tests take through a game: choosing a mode on the mode
// screen and losing the game being played.

#include "board_view/block_board.h"
#include "play/game_over_panel.h"
#include "play/play_screen.h"
#include "shell/mode_screen.h"
#include "shell/shell_fixture.h"
#include "widgets/game_custom_button.h"

// The mode screen's button for mode.
inline GameCustomButton* modeButton(ModeScreen* modes, PlayScreen::Mode mode) {
    GameCustomButton* buttons[] = {nullptr, modes->getClassicButton(), modes->getTimeButton(),
                                   modes->getShowerButton()};
    return buttons[mode];
}

class PlayedGameTest : public ShellFixture {
protected:
    // The board tops out; the game-over panel shows.
    void loseTheGame() {
        ASSERT_NE(play(), nullptr);
        play()->getBoard()->gameOver = true;
        step();
        ASSERT_TRUE(play()->isGameOverShown());
    }
};
