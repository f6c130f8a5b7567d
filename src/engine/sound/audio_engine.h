#pragma once
// Background music and sound effects on SDL_mixer. One music stream at a
// time; effects play on mixer channels and are addressed by the id that
// playEffect returns (ids are never reused, so stopping a finished effect
// cannot stop another one that took over its channel).
// Paths are content-relative (FileUtils::fullPathForFilename).
// Main thread only. With SDL's dummy audio driver every file is still
// loaded and decoded.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Opens the audio device; false (and every call a no-op) when sound
    // cannot play: SDL2_mixer missing, no device, or the mixer refusing it,
    // each said in one line. Called on first use; safe to call again.
    bool open();
    bool isOpen() const { return open_; }
    // Stops everything, frees every loaded file and closes the device.
    void close();

    void preloadBackgroundMusic(const std::string& path);
    // Restarts the music from the beginning (the same file is not reloaded).
    void playBackgroundMusic(const std::string& path, bool loop);
    // Halts the music; its data stays loaded.
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    void preloadEffect(const std::string& path);
    // pitch 1 = as recorded (other values resample), pan -1 left .. 1 right,
    // gain 0..1. Returns 0 when nothing could be played.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    void unloadEffect(const std::string& path);

    std::size_t loadedEffectCount() const { return chunks_.size(); }
    bool isMusicLoaded(const std::string& path) const { return music_.count(path) != 0; }

private:
    AudioEngine() = default;
    Mix_Chunk* loadChunk(const std::string& path, float pitch);
    Mix_Music* loadMusic(const std::string& path);

    bool open_ = false;
    bool triedOpen_ = false;
    int outputRate_ = 44100;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;  // key: path, or path + "@pitch"
    std::map<std::string, bool> failed_;        // files reported once as unreadable
    std::vector<unsigned> channelIds_;          // id playing on each channel, 0 = none
    unsigned nextId_ = 1;
};

}  // namespace engine
