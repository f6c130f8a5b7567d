#include "audio/audio_start.h"

#include "audio/audio_manager.h"
#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "model/name.h"

void startMenuAudio() {
    engine::UserStore& store = engine::UserStore::getInstance();
    GameConfig::IS_SOUND = store.getBoolForKey(Name::SOUND, true);
    GameConfig::IS_MUSIC = store.getBoolForKey(Name::MUSIC, true);
    // A level the store's ranges did not vet (1..100) plays at full.
    auto level = [&store](const char* key) {
        const int v = store.getIntegerForKey(key, AudioManager::MAX_LEVEL);
        return v >= 1 && v <= AudioManager::MAX_LEVEL ? v : AudioManager::MAX_LEVEL;
    };
    GameConfig::SOUND_LEVEL = level(Name::SOUND_LEVEL);
    GameConfig::MUSIC_LEVEL = level(Name::MUSIC_LEVEL);
    AudioManager* audio = AudioManager::getInstance();
    audio->applyLevels();
    // Without a playback there is nothing to load into; the first menu that has one preloads.
    if (!GameConfig::IS_LOAD_AUDIO && audio->getPlayback()) {
        GameConfig::IS_LOAD_AUDIO = true;
        audio->preloadMusic();
        audio->preloadSound();
    }
    audio->playMusic(MusicName::MUSIC_MENU, true);
}
