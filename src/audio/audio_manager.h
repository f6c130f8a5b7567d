#pragma once
// The process-wide player of music and effects. It obeys the two switches
// GameConfig::IS_MUSIC and GameConfig::IS_SOUND and plays through an
// AudioPlayback the application installs (silent until one is set).
// It is also the rules model's sound sink: created, it installs itself as
// the process's BoardSounds and plays each board sound as its effect.
// Main thread only.

#include "audio/audio_names.h"
#include "audio/audio_playback.h"
#include "engine/base/ref.h"
#include "model/board_sounds.h"

class AudioManager : public engine::Ref, private BoardSounds {
public:
    // Created on first use and kept for the life of the process.
    static AudioManager* getInstance();

    void setPlayback(AudioPlayback* playback);  // non-owning; null = silent (the default)
    AudioPlayback* getPlayback() const { return playback_; }

    // With music on: stops whatever plays (keeping its data) and starts this piece.
    void playMusic(MusicName music, bool loop);
    void stopMusic();  // keeps the data
    // With sound on: plays the effect at pitch 1, pan 0, gain 1.
    void playSound(SoundName sound, bool loop);

    // Invert the switch, store it ("music" / "sound"), return the new value.
    // They start and stop nothing; the caller does.
    bool switchMusic();
    bool switchSound();

    void preloadMusic();  // MUSIC_MENU, then MUSIC_PLAY
    void preloadSound();  // the preloaded effects, in table order

    // The effect a board sound plays.
    static const SoundName& soundFor(BoardSound sound);

private:
    AudioManager();
    void playBoardSound(BoardSound sound) override;
    AudioPlayback* playback_ = nullptr;
};
