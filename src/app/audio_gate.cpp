/*
 * Requests made before opening only edit the remembered state or are dropped. Once open_ is set
 * they go to real_, if there is one. The flag never goes back to false, so the hand-over in open()
 * happens at most once.
 */
#include "app/audio_gate.h"

#include <algorithm>

namespace app {

void AudioGate::open() {
    if (open_) return;
    // Set before the null check, so a gate without a playback also stops collecting.
    open_ = true;
    if (!real_) return;
    for (const Preload& p : preloads_) {
        if (p.music) {
            real_->preloadBackgroundMusic(p.path);
        } else {
            real_->preloadEffect(p.path);
        }
    }
    preloads_.clear();
    if (!music_.empty()) real_->playBackgroundMusic(music_, musicLoop_);
    music_.clear();
}

void AudioGate::preloadBackgroundMusic(const std::string& path) {
    if (open_) {
        if (real_) real_->preloadBackgroundMusic(path);
        return;
    }
    // The kind is compared too: one path asked for as music and as effect is kept twice, since
    // open() hands each to a different call.
    if (std::none_of(preloads_.begin(), preloads_.end(),
                     [&](const Preload& p) { return p.music && p.path == path; }))
        preloads_.push_back({true, path});
}

void AudioGate::playBackgroundMusic(const std::string& path, bool loop) {
    if (open_) {
        if (real_) real_->playBackgroundMusic(path, loop);
        return;
    }
    music_ = path;
    musicLoop_ = loop;
}

void AudioGate::stopBackgroundMusic() {
    if (open_) {
        if (real_) real_->stopBackgroundMusic();
        return;
    }
    music_.clear();
}

bool AudioGate::isBackgroundMusicPlaying() const {
    if (open_) return real_ && real_->isBackgroundMusicPlaying();
    // Wanted music already counts as playing, though nothing is heard yet.
    return !music_.empty();
}

void AudioGate::preloadEffect(const std::string& path) {
    if (open_) {
        if (real_) real_->preloadEffect(path);
        return;
    }
    if (std::none_of(preloads_.begin(), preloads_.end(),
                     [&](const Preload& p) { return !p.music && p.path == path; }))
        preloads_.push_back({false, path});
}

unsigned AudioGate::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // A dropped effect gets id 0, which stopEffect() does not pass on.
    return open_ && real_ ? real_->playEffect(path, loop, pitch, pan, gain) : 0;
}

void AudioGate::stopEffect(unsigned id) {
    if (open_ && real_ && id != 0) real_->stopEffect(id);
}

}  // namespace app
