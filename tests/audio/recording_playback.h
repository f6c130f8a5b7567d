#pragma once
// An AudioPlayback that keeps one music stream's state and logs every call,
// with the paths of the effects played kept apart for tests that want only those.

#include <string>
#include <vector>

#include "audio/audio_playback.h"

class RecordingPlayback : public AudioPlayback {
public:
    struct Call {
        std::string
            op;  // "preloadMusic", "playMusic", "stopMusic", "preloadEffect", "playEffect", "stopEffect"
        std::string path;
        bool loop = false;
        float pitch = 0, pan = 0, gain = 0;
        bool operator==(const Call&) const = default;
    };

    void preloadBackgroundMusic(const std::string& path) override { calls.push_back({"preloadMusic", path}); }
    void playBackgroundMusic(const std::string& path, bool loop) override {
        calls.push_back({"playMusic", path, loop});
        playing = path;
    }
    void stopBackgroundMusic() override {
        calls.push_back({"stopMusic", playing});
        playing.clear();
    }
    bool isBackgroundMusicPlaying() const override { return !playing.empty(); }
    void preloadEffect(const std::string& path) override { calls.push_back({"preloadEffect", path}); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        calls.push_back({"playEffect", path, loop, pitch, pan, gain});
        effects.push_back(path);
        return ++lastId;
    }
    void stopEffect(unsigned id) override { calls.push_back({"stopEffect", std::to_string(id)}); }
    // Kept apart from calls: the last levels handed over.
    void setMusicVolume(float volume) override { musicVolume = volume; }
    void setEffectVolume(float volume) override { effectVolume = volume; }

    std::vector<Call> only(const std::string& op) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    std::vector<std::string> effects;  // paths, in the order played
    std::string playing;               // path of the music playing, empty when none
    unsigned lastId = 0;
    float musicVolume = -1, effectVolume = -1;  // -1: never set
};
