#pragma once
// The game's application object: opens the saves, sets the view up, loads
// the lives state and runs the main menu; stops and restarts the frame loop
// as the program goes to the background and comes back.
//
// One per process, made by the library's start hook (library_start.h) on
// the phone and by the desktop program alike. Main thread only.

#include "engine/core/application.h"

class GameApp : public engine::Application {
public:
    GameApp() = default;

    // Red, green, blue, alpha 8 bits, depth 24, stencil 8.
    engine::GLContextAttrs initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop after writing what an orderly close writes (a
    // phone may end the process while it is away) and pauses a running game.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Runs the mode-selection scene in place of the running one (a testing
    // aid of the desktop program; nothing in the game leads there).
    static void runModeScene();
};
