// Item effect visuals of the board view.
#include "board_view/block_board.h"

void BlockBoard::createEffect(const Board::EffectData& effect) {}

void BlockBoard::effSmoke() {}
