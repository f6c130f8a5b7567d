// The SDL_mixer audio engine on the dummy driver: files are really loaded
// and decoded, music and effects start and stop.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio_fixture.h"

namespace {

using engine::AudioEngine;

// Drives the shared AudioEngine through loading, playing, stopping and unloading, and judges the
// outcome by its own queries. Loading and playing are separate states: preloading starts nothing,
// and stopping keeps the data. playEffect returns an id for later calls, or 0 when nothing
// started. The exact effect counts hold only if each test begins with no effects loaded.
class AudioEngineTest : public audiotest::AudioFixture {};

TEST_F(AudioEngineTest, MusicPlaysStopsAndRestartsKeepingItsData) {
    AudioEngine* a = AudioEngine::getInstance();
    a->preloadBackgroundMusic("audio/music/loop.wav");
    EXPECT_TRUE(a->isMusicLoaded("audio/music/loop.wav"));
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("audio/music/loop.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(a->isMusicLoaded("audio/music/loop.wav"));  // stop keeps the data
    a->playBackgroundMusic("audio/music/loop.wav", false);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, Mp3MusicIsDecoded) {
    // GTEST_SKIP leaves the test at once, so a machine without the MP3 file reports a skip, not a
    // failure.
    if (!hasMp3_) GTEST_SKIP() << "sox cannot write MP3 here";
    AudioEngine* a = AudioEngine::getInstance();
    a->playBackgroundMusic("audio/music/menu.mp3", true);
    EXPECT_TRUE(a->isMusicLoaded("audio/music/menu.mp3"));
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->preloadEffect("audio/music/menu.mp3");  // effects decode MP3 too
    // The same file is already loaded as music, yet the count is 1, so music is not counted among
    // the effects.
    EXPECT_EQ(a->loadedEffectCount(), 1u);
}

TEST_F(AudioEngineTest, EffectsPlayWithIdsThatAreNeverReused) {
    AudioEngine* a = AudioEngine::getInstance();
    a->preloadEffect("audio/sound_mp3/click.wav");
    EXPECT_EQ(a->loadedEffectCount(), 1u);
    // Looping keeps this effect playing until it is stopped, so the checks below do not depend on
    // the clip's length.
    unsigned looping = a->playEffect("audio/sound_mp3/click.wav", true, 1.0f, -0.5f, 0.5f);
    unsigned once = a->playEffect("audio/sound_mp3/click.wav", false, 1.0f, 0.5f, 1.0f);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(looping, once);
    EXPECT_TRUE(a->isEffectPlaying(looping));
    a->stopEffect(looping);
    EXPECT_FALSE(a->isEffectPlaying(looping));
    EXPECT_TRUE(a->isEffectPlaying(once));
    // A stale id stops nothing, even if its channel is in use again.
    unsigned next = a->playEffect("audio/sound_mp3/click.wav", true, 1.0f, 0.0f, 1.0f);
    // The id was already stopped above; it must not be taken for the newer effect's.
    a->stopEffect(looping);
    EXPECT_TRUE(a->isEffectPlaying(next));
    a->stopAllEffects();
    EXPECT_FALSE(a->isEffectPlaying(next));
}

TEST_F(AudioEngineTest, PitchMakesAResampledCopy) {
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_NE(a->playEffect("audio/sound_mp3/click.wav", false, 2.0f, 0, 1), 0u);
    EXPECT_EQ(a->loadedEffectCount(), 2u);  // the original and the faster copy
    // The same pitch again finds the copy made before, so the count stays at 2.
    EXPECT_NE(a->playEffect("audio/sound_mp3/click.wav", false, 2.0f, 0, 1), 0u);
    EXPECT_EQ(a->loadedEffectCount(), 2u);
    // Unloading by path drops the original and its resampled copy together.
    a->unloadEffect("audio/sound_mp3/click.wav");
    EXPECT_EQ(a->loadedEffectCount(), 0u);
}

// Decoded effects are held within a budget; the rest stay as their files'
// bytes and are decoded again when played, and a playing effect is never freed.
TEST_F(AudioEngineTest, DecodedEffectsStayWithinTheBudget) {
    AudioEngine* a = AudioEngine::getInstance();
    const int kEffects = 6;  // 1 s each: about 176 KB decoded at 44.1 kHz stereo, 1 MB in all
    auto name = [](int i) { return "audio/sound_mp3/tone" + std::to_string(i) + ".wav"; };
    for (int i = 0; i < kEffects; ++i) audiotest::writeWav((root_ / name(i)).string(), 1.0);
    for (int i = 0; i < kEffects; ++i) a->preloadEffect(name(i));
    EXPECT_LE(a->decodedEffectBytes(), AudioEngine::kDecodedBudget);
    EXPECT_LT(a->loadedEffectCount(), std::size_t(kEffects));
    EXPECT_GT(a->loadedEffectCount(), 0u);
    // The files go: what was preloaded still plays, from the bytes kept.
    for (int i = 0; i < kEffects; ++i) std::filesystem::remove(root_ / name(i));
    const unsigned looping = a->playEffect(name(0), true);  // the first was given up for the later ones
    ASSERT_NE(looping, 0u);
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i < kEffects; ++i) EXPECT_NE(a->playEffect(name(i)), 0u) << name(i);
    EXPECT_TRUE(a->isEffectPlaying(looping));  // playing: never the one freed
    a->stopAllEffects();
    EXPECT_NE(a->playEffect(name(kEffects - 1)), 0u);
    EXPECT_LE(a->decodedEffectBytes(), AudioEngine::kDecodedBudget);
    a->unloadEffect(name(0));
    EXPECT_EQ(a->playEffect(name(0)), 0u);  // unloaded: its bytes went too, and the file is gone
}

TEST_F(AudioEngineTest, MissingOrBrokenFilesPlayNothing) {
    // This file exists but cannot be decoded, which tests a different failure from the missing
    // one.
    std::ofstream((root_ / "audio/sound_mp3/broken.wav").string()) << "not a sound";
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_EQ(a->playEffect("audio/sound_mp3/none.wav"), 0u);
    EXPECT_EQ(a->playEffect("audio/sound_mp3/broken.wav"), 0u);
    a->playBackgroundMusic("audio/music/none.mp3", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // Failed loads leave no entry behind.
    EXPECT_EQ(a->loadedEffectCount(), 0u);
}

TEST_F(AudioEngineTest, AFileThatCannotBeLoadedIsReportedOnceByName) {
    std::vector<std::string> lines;
    SDL_LogOutputFunction oldLog = nullptr;
    void* oldData = nullptr;
    SDL_LogGetOutputFunction(&oldLog, &oldData);
    SDL_LogSetOutputFunction(
        [](void* out, int, SDL_LogPriority, const char* m) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(m);
        },
        &lines);
    AudioEngine* a = AudioEngine::getInstance();
    a->playEffect("audio/sound_mp3/absent.wav");
    a->playEffect("audio/sound_mp3/absent.wav");
    SDL_LogSetOutputFunction(oldLog, oldData);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("absent.wav"), std::string::npos) << lines[0];
}

// Levels 0..1 become SDL_mixer volumes 0..128: the music's, and each effect's
// gain times the effect level, also for an effect already playing.
TEST_F(AudioEngineTest, LevelsReachTheMixer) {
    AudioEngine* a = AudioEngine::getInstance();
    a->playBackgroundMusic("audio/music/loop.wav", true);
    const struct {
        float music, effects, gain;
        int mixMusic, mixEffect;
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 128, 128}, {0.5f, 0.5f, 1.0f, 64, 64},  {0.7f, 0.3f, 0.5f, 90, 19},
        {0.0f, 0.0f, 1.0f, 0, 0},     {2.0f, -1.0f, 1.0f, 128, 0}, {0.01f, 1.0f, 0.25f, 1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.effects) + " " +
                     std::to_string(c.gain));
        a->setMusicVolume(c.music);
        a->setEffectVolume(c.effects);
        const unsigned id = a->playEffect("audio/sound_mp3/click.wav", true, 1.0f, 0.0f, c.gain);
        EXPECT_EQ(a->mixerMusicVolume(), c.mixMusic);
        EXPECT_EQ(a->mixerEffectVolume(id), c.mixEffect);
        a->stopEffect(id);
        EXPECT_EQ(a->mixerEffectVolume(id), -1);
    }

    // A new effect level reaches an effect that is playing.
    a->setEffectVolume(1.0f);
    const unsigned looping = a->playEffect("audio/sound_mp3/click.wav", true, 1.0f, 0.0f, 0.5f);
    a->setEffectVolume(0.5f);
    EXPECT_EQ(a->mixerEffectVolume(looping), 32);

    // Levels set while the device is closed are given to it when it opens.
    a->close();
    a->setMusicVolume(0.25f);
    ASSERT_TRUE(a->open());
    EXPECT_EQ(a->mixerMusicVolume(), 32);
    a->playBackgroundMusic("audio/music/loop.wav", true);
    EXPECT_EQ(a->mixerMusicVolume(), 32);
    a->setMusicVolume(1.0f);
    a->setEffectVolume(1.0f);
}

// Music nobody can hear is not decoded: at level 0 it waits paused in its
// place, playing as far as the game is concerned, and goes on when raised.
TEST_F(AudioEngineTest, SilentMusicIsHeldUntilItCanBeHeard) {
    AudioEngine* a = AudioEngine::getInstance();
    a->setOutputHeard(true);  // as on a real device
    a->setMusicVolume(0.0f);
    a->playBackgroundMusic("audio/music/loop.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicHeld()) << "started at level 0";
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->setMusicVolume(0.5f);
    EXPECT_FALSE(a->isBackgroundMusicHeld());
    a->setMusicVolume(0.001f);  // rounds to the mixer's 0
    EXPECT_TRUE(a->isBackgroundMusicHeld()) << "turned down while playing";
    a->setMusicVolume(1.0f);
    EXPECT_FALSE(a->isBackgroundMusicHeld());
    a->stopBackgroundMusic();
    a->setMusicVolume(0.0f);
    a->setMusicVolume(1.0f);
    EXPECT_FALSE(a->isBackgroundMusicPlaying()) << "raising the level starts no stopped music";
    a->setOutputHeard(false);
}

// SDL's dummy driver throws the sound away: its music is held at any level,
// playing as far as the game is concerned, and goes on once a device is heard.
TEST_F(AudioEngineTest, MusicOnADeviceNobodyHearsIsHeld) {
    AudioEngine* a = AudioEngine::getInstance();
    a->close();
    ASSERT_TRUE(a->open());
    EXPECT_FALSE(a->isOutputHeard()) << "the tests run on the dummy driver";
    a->setMusicVolume(1.0f);
    a->playBackgroundMusic("audio/music/loop.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(a->isBackgroundMusicHeld());
    a->setOutputHeard(true);
    EXPECT_FALSE(a->isBackgroundMusicHeld());
    a->setOutputHeard(false);
    EXPECT_TRUE(a->isBackgroundMusicHeld());
    a->stopBackgroundMusic();
}

// A driver that cannot open is told apart from a working one, for the player.
TEST_F(AudioEngineTest, ADeviceThatCannotOpenIsReported) {
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_EQ(a->getFailure(), AudioEngine::Failure::None);
    a->close();
    const std::string old = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(a->open());
    EXPECT_EQ(a->getFailure(), AudioEngine::Failure::NoDevice);
    EXPECT_EQ(a->playEffect("audio/sound_mp3/click.wav"), 0u);
    setenv("SDL_AUDIODRIVER", old.empty() ? "dummy" : old.c_str(), 1);
    a->close();  // forgets the failure; the next open tries again
    EXPECT_EQ(a->getFailure(), AudioEngine::Failure::None);
    EXPECT_TRUE(a->open());
}

}  // namespace
