#include "shell/saves_opening.h"

#include <cstdio>

#include "audio/audio_manager.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store.h"
#include "engine/platform/user_store_path.h"
#include "progress/lives_clock.h"
#include "shell/engine_audio_playback.h"

void openGameSaves() {
    engine::UserStore& store = engine::UserStore::getInstance();
    if (!store.isOpen()) {
        const std::string path = engine::defaultUserStorePath();
        if (!store.open(path))
            std::fprintf(stderr,
                         "glimmora: cannot keep saves in '%s' (check that the folder is writable, or pass "
                         "--data-dir); progress will not be kept after this run\n",
                         path.c_str());
    }
    LivesClock::loadAtStartUp();
    static EngineAudioPlayback playback;  // lives for the process, as the audio manager does
    AudioManager* audio = AudioManager::getInstance();
    if (!audio->getPlayback()) audio->setPlayback(&playback);
}
