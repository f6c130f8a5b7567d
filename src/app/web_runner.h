#pragma once
// The browser's frame loop (emcc builds only): the desktop program's
// start-up, then one frame per display frame from the browser
// (emscripten_set_main_loop, never a loop of our own). The saves live in
// IndexedDB: the data folder is an IDBFS mount read back before the store
// opens, and written out within a second of any change and when the page
// is hidden.

#include "app/command_line.h"

namespace app {

// Mounts the saves and starts the game once they are read; returns at once
// (the frames run from the browser). Returns the exit code of a failed start.
int runWeb(const Options& options);

}  // namespace app
