#pragma once
// Background music and sound effects on SDL_mixer. One music stream at a
// time; effects play on mixer channels and are addressed by the id that
// playEffect returns (ids are never reused, so stopping a finished effect
// cannot stop another one that took over its channel).
// Paths are content-relative (FileUtils::fullPathForFilename).
// Main thread only. With SDL's dummy audio driver every file is still
// loaded and decoded.
//
// Effects are kept as their files' bytes (an MP3 is a tenth of its samples)
// and decoded when preloaded or played; decoded samples are kept up to
// kDecodedBudget bytes, the least recently played that is not playing giving
// way first, and decoded again from the bytes when played next.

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
    // Why the last open() failed, for the player; empty when it did not
    // fail or was not tried since the last close().
    enum class Failure { None, NoLibrary, NoDevice };
    Failure getFailure() const { return failure_; }
    // Stops everything, frees every loaded file and closes the device.
    void close();

    void preloadBackgroundMusic(const std::string& path);
    // Restarts the music from the beginning (the same file is not reloaded).
    void playBackgroundMusic(const std::string& path, bool loop);
    // Halts the music; its data stays loaded.
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;  // also while held at volume 0
    // Music nobody hears (at volume 0, or on a device that is not heard) is
    // held paused, not decoded, until it can be heard.
    bool isBackgroundMusicHeld() const;
    // Whether the open device is heard: SDL's "dummy" driver throws the
    // sound away. Tests that play the part of a real device set it (until
    // the next open()).
    bool isOutputHeard() const { return outputHeard_; }
    void setOutputHeard(bool heard);

    void preloadEffect(const std::string& path);
    // pitch 1 = as recorded (other values resample), pan -1 left .. 1 right,
    // gain 0..1. Returns 0 when nothing could be played.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    void unloadEffect(const std::string& path);

    // Levels of the music and of every effect, 0 silent .. 1 full, kept
    // across open() and close(); an effect plays at its gain times the
    // effect level, and a new level reaches the effects already playing.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    float getEffectVolume() const { return effectVolume_; }
    // What SDL_mixer was given, 0..MIX_MAX_VOLUME: the music's volume, and
    // the channel volume of a playing effect (-1 when it is not playing or
    // the device is not open).
    int mixerMusicVolume() const;
    int mixerEffectVolume(unsigned id) const;
    // A level 0..1 as SDL_mixer's volume 0..MIX_MAX_VOLUME.
    static int mixerVolume(float level);

    // Decoded effects held now (the resampled copies count as effects of their own).
    std::size_t loadedEffectCount() const { return chunks_.size(); }
    std::size_t decodedEffectBytes() const { return decodedBytes_; }
    static constexpr std::size_t kDecodedBudget = 768 * 1024;
    bool isMusicLoaded(const std::string& path) const { return music_.count(path) != 0; }

private:
    AudioEngine() = default;
    Mix_Chunk* loadChunk(const std::string& path, float pitch);
    Mix_Music* loadMusic(const std::string& path);
    void holdSilentMusic();
    // Decodes the effect's file bytes (read once, then kept); null if unreadable.
    Mix_Chunk* decodeEffect(const std::string& path);
    void keepChunk(const std::string& key, Mix_Chunk* chunk);
    void freeChunk(std::map<std::string, Mix_Chunk*>::iterator it);
    // Frees the least recently used decoded effects that are not playing
    // until the decoded bytes fit the budget (keep is never freed).
    void trimDecoded(const Mix_Chunk* keep);
    bool chunkPlaying(const Mix_Chunk* chunk) const;

    bool open_ = false;
    bool outputHeard_ = true;
    bool triedOpen_ = false;
    Failure failure_ = Failure::None;
    int outputRate_ = 44100;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;                // key: path, or path + "@pitch"
    std::map<std::string, std::uint64_t> chunkUse_;           // key: when last loaded or played
    std::map<std::string, std::vector<std::uint8_t>> files_;  // effect path: its file's bytes
    std::vector<Mix_Chunk*> channelChunks_;                   // chunk last started on each channel
    std::size_t decodedBytes_ = 0;
    std::uint64_t useClock_ = 0;
    std::map<std::string, bool> failed_;  // files reported once as unreadable
    std::vector<unsigned> channelIds_;    // id playing on each channel, 0 = none
    std::vector<float> channelGains_;     // gain each channel's effect was started with
    float musicVolume_ = 1.0f;
    float effectVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
