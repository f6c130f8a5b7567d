#pragma once
// What actually makes sound: SDL_mixer in the engine, a recorder in tests.
// One background-music stream and fire-and-forget effects.

#include <string>

class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;  // keeps the data
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; pitch 1 = as recorded, pan -1..1, gain 0..1.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Levels 0 silent .. 1 full of the music and of every effect (an effect
    // plays at its gain times this). A playback without volumes ignores them.
    virtual void setMusicVolume(float /*volume*/) {}
    virtual void setEffectVolume(float /*volume*/) {}
};
