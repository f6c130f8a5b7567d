/*
 * Passes each call on, arguments unchanged, to the one shared AudioEngine. The class holds no
 * state of its own, so two instances would drive the same music, effects and volumes.
 */
#include "shell/engine_audio_playback.h"

#include "engine/sound/audio_engine.h"

using engine::AudioEngine;

void EngineAudioPlayback::preloadBackgroundMusic(const std::string& path) {
    AudioEngine::getInstance()->preloadBackgroundMusic(path);
}

void EngineAudioPlayback::playBackgroundMusic(const std::string& path, bool loop) {
    AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

void EngineAudioPlayback::stopBackgroundMusic() { AudioEngine::getInstance()->stopBackgroundMusic(); }

bool EngineAudioPlayback::isBackgroundMusicPlaying() const {
    return AudioEngine::getInstance()->isBackgroundMusicPlaying();
}

void EngineAudioPlayback::preloadEffect(const std::string& path) {
    AudioEngine::getInstance()->preloadEffect(path);
}

unsigned EngineAudioPlayback::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                         float gain) {
    // The id is the engine's own and stopEffect() passes it straight back, so a caller that wants
    // to end a looping effect early has to keep it.
    return AudioEngine::getInstance()->playEffect(path, loop, pitch, pan, gain);
}

void EngineAudioPlayback::stopEffect(unsigned id) { AudioEngine::getInstance()->stopEffect(id); }

void EngineAudioPlayback::setMusicVolume(float volume) { AudioEngine::getInstance()->setMusicVolume(volume); }

void EngineAudioPlayback::setEffectVolume(float volume) {
    AudioEngine::getInstance()->setEffectVolume(volume);
}
