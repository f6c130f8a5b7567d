#pragma once
// Plays the game's audio through the engine's SDL_mixer audio engine.
// AudioManager::getInstance()->setPlayback(&playback) installs it; the
// object must outlive that installation.

#include "audio/audio_playback.h"

class EngineAudioPlayback : public AudioPlayback {
public:
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void setMusicVolume(float volume) override;
    void setEffectVolume(float volume) override;
};
