// The desktop program's start-up.
//
// Process-wide objects: what holds state for the whole process, who makes
// it, how it goes at exit, which threads touch it. "Never destroyed" objects
// are made on first use and left for the process to end with, because nodes
// released during static destruction may still reach them. Function-local
// statics go at exit in the reverse order of their first use, after main.
//
// Made in main, in order:
//   GameApp (shell/library_start, engine::Application)  glimmora_start(), from
//       prepareApplication; never destroyed. Main thread.
//   StopSignals (app/stop_signals)   runDesktop's first local: the handlers
//       for TERM, INT, HUP, put back when runDesktop returns. Its flag is
//       written by the handler, read by the frame loop.
//   InputSession (app/input_session)   runDesktop local; goes last of the
//       run's objects (a replay's temporary folder outlives the saves).
//       Main thread. Its frame hooks are statics set by tools beforehand.
//   MenuPicturePrefetch (shell/menu_prefetch)   runDesktop local: one
//       decoding thread, joined when collected or when the run ends; the
//       menu finds it through a static pointer (main thread).
//   Desktop host services (host/desktop)   runDesktop local; installed as
//       the host backend (host/host_call: a shared_ptr under a mutex, any
//       thread), unset before the saves close. The friends service's
//       worker thread is joined by its destructor.
//
// Engine singletons (engine/...), made on first use:
//   Director, TextureCache, HttpClient   never destroyed. Main thread; the
//       texture cache's decoding thread is stopped and joined at the end of
//       runDesktop. Director::reset() in the run's close destroys the scenes
//       (which save what they save) before the saves close.
//   FileUtils   function-local static. Its root and data folder are set
//       (made absolute) before any thread starts; the decoding threads then
//       only read it.
//   UserStore   function-local static; opened by openSaves, closed by
//       closeSaves at the end of runDesktop. Main thread.
//   AudioEngine, FontCache, MainThreadQueue   function-local statics. Main
//       thread (the queue takes posts from any thread and runs them on the
//       main one).
//   The loaded library tables (SDL_image, SDL_mixer, libcurl)   made once
//       under a once_flag, never unloaded; any thread.
//   Small tables on the main thread: the current renderer, the finger ids
//       and mouse state of sdl_input, the skeleton data cache, the headless
//       switch (an atomic), the first-frame trace flag of desktop_runner.
//
// Game state (model, progress, audio, widgets, host):
//   GameConfig's counters (model/game_config: lives, times, switches)
//       inline globals, main thread; read by the summary after the scenes go.
//   sharedRandom (base/random)   function-local static; main thread.
//   TimeHelper's clock (progress)   a static function, set by a recording
//       or replay for its length and reset by the session's destructor.
//   AudioManager, Toast   never destroyed; main thread. EngineAudioPlayback
//       and the saves' pending message and retry count (shell/saves_start)
//       are function-local statics; main thread.
//   AdPacing (play/ad_pacing)   function-local static: the full-screen ads'
//       game-over count and its retained stopwatch, started by the first play
//       scene; released at exit. Main thread.
//   SceneFlow's factories (widgets)   set by GameApp's constructor; the
//       gallery's page list (app/gallery) filled as the program loads. Main
//       thread.
//   ImageSync, DynamicSyncHelper (host)   never destroyed; each owns one
//       worker thread, started on first use and stopped and joined at the end
//       of runDesktop (host/picture_workers), before the texture cache's.
//       In the browser there are no threads: their jobs are posted to the
//       main-thread queue.

#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "app/start_scene.h"
#include "app/web_runner.h"
#include "engine/sound/audio_engine.h"
#include "engine/system/heap_policy.h"

int main(int argc, char** argv) {
    engine::keepHeapSmall();
    app::Options options;
    std::string error;
    if (!app::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmora: %s\n%s", error.c_str(), app::usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("glimmora " GLIMMORA_VERSION_TEXT);
        return 0;
    }
    app::prepareApplication(options);
#ifdef __EMSCRIPTEN__
    return app::runWeb(options);  // returns at once: the page calls each frame
#else
    const int rc = app::runDesktop(options);
    // The sound device and what was loaded for it go before the process
    // does (the engine's audio is a static that would drop them unfreed).
    engine::AudioEngine::getInstance()->close();
    return rc;
#endif
}
