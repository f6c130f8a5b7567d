#include "audio/audio_start.h"

#include "audio/audio_manager.h"
#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "model/name.h"

void startMenuAudio() {
    engine::UserStore& store = engine::UserStore::getInstance();
    GameConfig::IS_SOUND = store.getBoolForKey(Name::SOUND, true);
    GameConfig::IS_MUSIC = store.getBoolForKey(Name::MUSIC, true);
    AudioManager* audio = AudioManager::getInstance();
    // Without a playback there is nothing to load into; the first menu that has one preloads.
    if (!GameConfig::IS_LOAD_AUDIO && audio->getPlayback()) {
        GameConfig::IS_LOAD_AUDIO = true;
        audio->preloadMusic();
        audio->preloadSound();
    }
    audio->playMusic(MusicName::MUSIC_MENU, true);
}
