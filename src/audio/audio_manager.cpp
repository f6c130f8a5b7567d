/*
 * Turns requests for music and effects into calls on the installed playback, gated by switches and
 * levels that live in GameConfig and are mirrored in the user store. A change of switch or level
 * updates both of those first, then applyLevels pushes the two volumes to the playback. As the
 * manager holds no levels itself, a playback installed late is simply brought up to date by
 * setPlayback. Board sounds are mapped by soundFor and take the same gated path as other effects.
 */
#include "audio/audio_manager.h"

#include <algorithm>

#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "model/name.h"

AudioManager* AudioManager::getInstance() {
    // Never released: the manager lives until exit.
    static AudioManager* instance = new AudioManager();
    return instance;
}

AudioManager::AudioManager() { BoardSounds::install(this); }

// The reference is to a static table entry, so it stays valid after the call.
const SoundName& AudioManager::soundFor(BoardSound sound) {
    switch (sound) {
        case BoardSound::EAT_SCORE:
            return SoundName::EAT_SCORE;
        case BoardSound::EAT_MULTI:
            return SoundName::EAT_MULTI;
        case BoardSound::FLY_TO_TOP:
            return SoundName::FLY_TO_TOP;
        case BoardSound::ITEM_LEFT_RIGHT:
            return SoundName::ITEM_LEFT_RIGHT;
        case BoardSound::UP:
            return SoundName::UP;
        case BoardSound::RANDOM_HOLE:
            return SoundName::RANDOM_HOLE;
        case BoardSound::MUSH_ROOM:
            return SoundName::MUSH_ROOM;
        case BoardSound::ITEM_DOWN5:
            return SoundName::ITEM_DOWN5;
    }
    return SoundName::EAT_SCORE;  // not reached: every value is listed above
}

void AudioManager::playBoardSound(BoardSound sound) { playSound(soundFor(sound), false); }

namespace {

// Stores the switch and the level behind it (when the level is above 0).
bool storeLevel(int level, bool& on, int& kept, const char* switchKey, const char* levelKey) {
    level = std::clamp(level, 0, AudioManager::MAX_LEVEL);
    engine::UserStore& store = engine::UserStore::getInstance();
    // Level 0 is not stored, so kept remains the level to come back to. From 70, setting 0 writes
    // only the switch; setting 70 again writes only the switch too, as the level still matches.
    if (level > 0 && level != kept) {
        kept = level;
        store.setIntegerForKey(levelKey, level);
    }
    if (on != (level > 0)) {
        on = level > 0;
        store.setBoolForKey(switchKey, on);
    }
    return on;
}

}  // namespace

void AudioManager::setPlayback(AudioPlayback* playback) {
    playback_ = playback;
    applyLevels();
}

int AudioManager::getMusicLevel() const { return GameConfig::IS_MUSIC ? GameConfig::MUSIC_LEVEL : 0; }

int AudioManager::getSoundLevel() const { return GameConfig::IS_SOUND ? GameConfig::SOUND_LEVEL : 0; }

bool AudioManager::setMusicLevel(int level) {
    const bool on =
        storeLevel(level, GameConfig::IS_MUSIC, GameConfig::MUSIC_LEVEL, Name::MUSIC, Name::MUSIC_LEVEL);
    applyLevels();
    return on;
}

bool AudioManager::setSoundLevel(int level) {
    const bool on =
        storeLevel(level, GameConfig::IS_SOUND, GameConfig::SOUND_LEVEL, Name::SOUND, Name::SOUND_LEVEL);
    applyLevels();
    return on;
}

void AudioManager::applyLevels() {
    if (!playback_) return;
    // The cast comes before the division: in whole numbers each level below 100 would give 0.
    // Level 70 gives 0.7.
    playback_->setMusicVolume(float(getMusicLevel()) / MAX_LEVEL);
    playback_->setEffectVolume(float(getSoundLevel()) / MAX_LEVEL);
}

void AudioManager::playMusic(MusicName music, bool loop) {
    // With music off the request is dropped, not remembered, so turning the switch on later needs
    // a new call.
    if (!GameConfig::IS_MUSIC || !playback_) return;
    if (playback_->isBackgroundMusicPlaying()) playback_->stopBackgroundMusic();
    playback_->playBackgroundMusic(music.getPath(), loop);
}

void AudioManager::stopMusic() {
    // The switch is not tested, so music can still be stopped after it has been turned off.
    if (playback_) playback_->stopBackgroundMusic();
}

void AudioManager::playSound(SoundName sound, bool loop) {
    if (!GameConfig::IS_SOUND || !playback_) return;
    playback_->playEffect(sound.getPath(), loop, 1.0f, 0.0f, 1.0f);
}

bool AudioManager::switchMusic() {
    GameConfig::IS_MUSIC = !GameConfig::IS_MUSIC;
    engine::UserStore::getInstance().setBoolForKey(Name::MUSIC, GameConfig::IS_MUSIC);
    applyLevels();
    return GameConfig::IS_MUSIC;
}

bool AudioManager::switchSound() {
    GameConfig::IS_SOUND = !GameConfig::IS_SOUND;
    engine::UserStore::getInstance().setBoolForKey(Name::SOUND, GameConfig::IS_SOUND);
    applyLevels();
    return GameConfig::IS_SOUND;
}

void AudioManager::preloadMusic() {
    if (!playback_) return;
    playback_->preloadBackgroundMusic(MusicName::MUSIC_MENU.getPath());
    playback_->preloadBackgroundMusic(MusicName::MUSIC_PLAY.getPath());
}

void AudioManager::preloadSound() {
    if (!playback_) return;
    // The bag holds pointers to the table entries themselves; effects marked as not preloaded are
    // passed over.
    for (const SoundName* sound : SoundName::bagSound) {
        if (sound->isPreloaded()) playback_->preloadEffect(sound->getPath());
    }
}
