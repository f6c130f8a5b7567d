/*
 * Forwards to openSaves() and drops the state it returns.
 */
#include "shell/saves_opening.h"

#include "shell/saves_start.h"

void openGameSaves() { openSaves(); }
