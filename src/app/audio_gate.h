#pragma once
// A playback that holds the game's sound back until it may start: browsers
// let a page make sound only after the player's first touch or key, and the
// page's music arrives after its first frame. Until open(), music requests
// are remembered (only the last one counts, a stop forgets it), preloads
// are kept in order without repeats, and effects are dropped (nobody could
// have heard them). open() hands the preloads and the music still wanted
// to the real playback, and from then on every call goes straight through.

#include <string>
#include <vector>

#include "audio/audio_playback.h"

namespace app {

class AudioGate : public AudioPlayback {
public:
    explicit AudioGate(AudioPlayback* real) : real_(real) {}

    void open();
    bool isOpen() const { return open_; }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;

private:
    struct Preload {
        bool music;
        std::string path;
    };
    AudioPlayback* real_;
    bool open_ = false;
    std::vector<Preload> preloads_;
    std::string music_;  // wanted before open(); empty: none
    bool musicLoop_ = false;
};

}  // namespace app
