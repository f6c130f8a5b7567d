#pragma once
// The engine knows nothing of the game.
#include "model/board.h"
