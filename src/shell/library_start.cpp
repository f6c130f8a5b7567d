/*
 * Creates the process's single GameApp; the static pointer doubles as the started flag, so repeat
 * calls return before logging.
 */
#include "shell/library_start.h"

#include <SDL_log.h>

#include "shell/game_app.h"

extern "C" void glimmora_start(void* hostEnvironment) {
    static GameApp* app = nullptr;  // one per process, never destroyed
    if (app) return;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "main: Glimmora native core started (host environment %p)",
                 hostEnvironment);
    app = new GameApp();
}
