#pragma once
// glimmora-sim's scene mode: a bot plays whole games through the real play
// scene, headless, in the desktop program's own loop (app::runDesktop), and
// every frame checks that the cell sprites mirror the model, that score and
// pieces only grow within a game, and that a game over spends one life and
// stores it. Each run (a few games chained by the game-over panel's replay
// button) is its own child process with a fresh temporary data folder and
// is recorded as an input script, kept when it fails (or always with
// --scripts DIR), so a failing seed replays with glimmora --script.
// Node counts and live objects other than textures on the first frame of
// the last game of a run (of six games or more) may not exceed their
// highest on games 2 to 5: nothing piles up between games. Textures are
// reported beside them (the cache keeps each picture once seen).

#include <cstdint>
#include <string>

struct SceneOptions {
    std::uint64_t seed = 1;
    long games = 10;
    long perRun = 10;       // games chained in one process
    long frameCap = 20000;  // frames one game may take before the run is cut short
    int mode = 3;           // PlayScreen::Mode
    int width = 720, height = 1280;
    std::string scriptsDir;  // keep every run's script here
    bool windowed = false;   // in a window (a display is needed) instead of headless
    long totalFrames = 0;    // a run ends after this many frames (0: when its games are played)
};

// Prints the figures; 0 when every invariant held, 1 otherwise.
int runSceneMode(const SceneOptions& options);
