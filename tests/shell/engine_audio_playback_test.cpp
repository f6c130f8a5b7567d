// The game's audio manager playing through the engine: switches are obeyed,
// music restarts, effects start and stop.

#include "shell/engine_audio_playback.h"

#include "audio/audio_manager.h"
#include "engine/audio_fixture.h"
#include "engine/sound/audio_engine.h"
#include "model/game_config.h"

namespace {

using engine::AudioEngine;

// Runs the shared AudioManager against a real EngineAudioPlayback and asks both the playback and
// the AudioEngine what is loaded or playing. SetUp puts a short file at each path in the game's
// music and sound tables, then hands playback_ to the manager; TearDown takes it back. The manager
// and the two switches outlive a test, so both are put back each time.
class EngineAudioPlaybackTest : public audiotest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Same names as the game's table, made as short test files.
        // Music streams are opened by their extension: real MP3s are needed.
        if (!hasMp3_) GTEST_SKIP() << "sox cannot write MP3 here";
        for (const MusicName* m : MusicName::bagMusic)
            if (m->getPath() != "audio/music/menu.mp3")
                std::filesystem::copy_file(root_ / "audio/music/menu.mp3", root_ / m->getPath(),
                                           std::filesystem::copy_options::skip_existing);
        for (SoundName* s : SoundName::bagSound) {
            // copy_file does not create missing directories, so the parents are made first.
            std::filesystem::create_directories((root_ / s->getPath()).parent_path());
            std::filesystem::copy_file(root_ / "audio/sound_mp3/click.wav", root_ / s->getPath(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        GameConfig::IS_MUSIC = true;
        GameConfig::IS_SOUND = true;
        AudioManager::getInstance()->setPlayback(&playback_);
    }
    void TearDown() override {
        // The manager holds a plain pointer to playback_, which is destroyed with the fixture
        // after TearDown; it is cleared here so that it does not dangle.
        AudioManager::getInstance()->setPlayback(nullptr);
        GameConfig::IS_MUSIC = true;
        GameConfig::IS_SOUND = true;
        AudioFixture::TearDown();
    }
    EngineAudioPlayback playback_;
};

TEST_F(EngineAudioPlaybackTest, PreloadsEveryTableEntry) {
    AudioManager::getInstance()->preloadMusic();
    AudioManager::getInstance()->preloadSound();
    EXPECT_TRUE(AudioEngine::getInstance()->isMusicLoaded(MusicName::MUSIC_MENU.getPath()));
    EXPECT_TRUE(AudioEngine::getInstance()->isMusicLoaded(MusicName::MUSIC_PLAY.getPath()));
    std::size_t preloaded = 0;
    // Each flag adds 0 or 1, so the sum is the number of sounds marked for preloading; the engine
    // must hold exactly that many.
    for (SoundName* s : SoundName::bagSound) preloaded += s->isPreloaded();
    EXPECT_EQ(AudioEngine::getInstance()->loadedEffectCount(), preloaded);
}

TEST_F(EngineAudioPlaybackTest, MusicSwitchIsObeyedAndMusicRestarts) {
    AudioManager* m = AudioManager::getInstance();
    m->playMusic(MusicName::MUSIC_MENU, true);
    EXPECT_TRUE(playback_.isBackgroundMusicPlaying());
    m->playMusic(MusicName::MUSIC_PLAY, true);  // stops the menu piece, starts the play piece
    EXPECT_TRUE(playback_.isBackgroundMusicPlaying());
    m->stopMusic();
    EXPECT_FALSE(playback_.isBackgroundMusicPlaying());
    // Stopping keeps the piece loaded.
    EXPECT_TRUE(AudioEngine::getInstance()->isMusicLoaded(MusicName::MUSIC_PLAY.getPath()));
    // The switch functions return the new state, so false means the music is now off.
    EXPECT_FALSE(m->switchMusic());  // off
    m->playMusic(MusicName::MUSIC_MENU, true);
    EXPECT_FALSE(playback_.isBackgroundMusicPlaying());
    EXPECT_TRUE(m->switchMusic());
    m->playMusic(MusicName::MUSIC_MENU, true);
    EXPECT_TRUE(playback_.isBackgroundMusicPlaying());
}

TEST_F(EngineAudioPlaybackTest, SoundSwitchIsObeyed) {
    AudioManager* m = AudioManager::getInstance();
    EXPECT_FALSE(m->switchSound());
    m->playSound(SoundName::CLICK, false);
    EXPECT_EQ(AudioEngine::getInstance()->loadedEffectCount(), 0u);  // not even loaded
    EXPECT_TRUE(m->switchSound());
    m->playSound(SoundName::CLICK, true);
    EXPECT_EQ(AudioEngine::getInstance()->loadedEffectCount(), 1u);
    // Called on the playback directly because the test needs the returned id to ask the engine
    // about this one effect.
    unsigned id = playback_.playEffect(SoundName::BOMB.getPath(), true, 1, 0, 1);
    EXPECT_TRUE(AudioEngine::getInstance()->isEffectPlaying(id));
    playback_.stopEffect(id);
    EXPECT_FALSE(AudioEngine::getInstance()->isEffectPlaying(id));
}

}  // namespace
