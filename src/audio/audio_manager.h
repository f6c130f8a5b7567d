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
    // They start and stop nothing; the caller does. Turned on, music or
    // sound comes back at its last level.
    bool switchMusic();
    bool switchSound();

    // Levels 0..100 as the player sees them: 0 while the switch is off, else
    // the stored level. Setting 0 turns the switch off and keeps the level it
    // comes back at; setting 1..100 stores the level and turns the switch on.
    // Both store what changed and return whether the switch is on now; like
    // the switches they start and stop nothing.
    static constexpr int MAX_LEVEL = 100;
    int getMusicLevel() const;
    int getSoundLevel() const;
    bool setMusicLevel(int level);
    bool setSoundLevel(int level);
    // Hands the levels to the playback (done by the calls above, by
    // setPlayback and by the start of menu audio).
    void applyLevels();

    void preloadMusic();  // MUSIC_MENU, then MUSIC_PLAY
    void preloadSound();  // the preloaded effects, in table order

    // The effect a board sound plays.
    static const SoundName& soundFor(BoardSound sound);

private:
    AudioManager();
    void playBoardSound(BoardSound sound) override;
    AudioPlayback* playback_ = nullptr;
};
