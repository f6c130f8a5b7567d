/*
 * Drives the audio manager against a playback that makes no sound but logs what it is asked for,
 * then compares that log, the GameConfig flags and the stored values with what is expected. The
 * manager, the store and GameConfig are shared by the whole process, so the fixture resets them
 * before each of its tests. Playing a sound or a piece depends on the flags, and a refused request
 * leaves no entry in the log. Switches and levels take a second path: they change the flags and
 * the store, and starting or stopping the music stays with the caller.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/audio_start.h"
#include "audio/recording_playback.h"
#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "model/name.h"
#include "platform/temp_dir.h"

namespace {

// The order is part of the expectation: a file's index here is its id in the table. The first 18
// entries are preloaded at the start; Item_left_right.mp3 (18) and flytotop.mp3 (19) are not.
const std::vector<std::string> kSoundFiles = {
    "eat_score.mp3",       "move.mp3",        "click.mp3",     "eat_multi.mp3",       "bomb.mp3",
    "bonus_quickdown.mp3", "chocolate.mp3",   "combo.mp3",     "new_score.mp3",       "up.mp3",
    "gameOver.mp3",        "Item_down5.mp3",  "laser_row.mp3", "laser.mp3",           "unlock_item.mp3",
    "quickdown.mp3",       "random_hole.mp3", "mush_room.mp3", "Item_left_right.mp3", "flytotop.mp3",
};

// The manager and the store outlive a test while dir and playback do not, so both are attached in
// SetUp and let go in TearDown.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store().open(dir.file("glimmora.sqlite")));
        GameConfig::IS_MUSIC = true;
        GameConfig::IS_SOUND = true;
        // The flag stays true once a menu has preloaded. Without this reset, the preload tests
        // would depend on which test ran before them.
        GameConfig::IS_LOAD_AUDIO = false;
        GameConfig::MUSIC_LEVEL = AudioManager::MAX_LEVEL;
        GameConfig::SOUND_LEVEL = AudioManager::MAX_LEVEL;
        // Comes after the levels are set: attaching a playback hands it the current volumes, which
        // is why the "start" step of LevelsAndSwitchesAgree expects 1.0 before any setter has run.
        audio()->setPlayback(&playback);
    }
    void TearDown() override {
        // The manager holds a pointer to a member of this fixture, so it must be detached before
        // the fixture is destroyed.
        audio()->setPlayback(nullptr);
        store().close();
    }
    static AudioManager* audio() { return AudioManager::getInstance(); }
    static engine::UserStore& store() { return engine::UserStore::getInstance(); }

    TempDir dir;
    RecordingPlayback playback;
};

}  // namespace

TEST(AudioTables, EntriesInTableOrderWithIdsAndPaths) {
    ASSERT_EQ(SoundName::bagSound.size(), kSoundFiles.size());
    for (std::size_t i = 0; i < kSoundFiles.size(); ++i) {
        const SoundName* s = SoundName::bagSound[i];
        EXPECT_EQ(s->getId(), static_cast<int>(i));
        EXPECT_EQ(s->getPath(), "audio/sound_mp3/" + kSoundFiles[i]);
        EXPECT_EQ(s->getVolume(), 1.0f);
    }
    // Comparing addresses shows that the table points at the static objects themselves, not at
    // copies. Index 13 is laser.mp3 in the list above.
    EXPECT_EQ(SoundName::bagSound.front(), &SoundName::EAT_SCORE);
    EXPECT_EQ(SoundName::bagSound[13], &SoundName::LAZER);
    EXPECT_EQ(SoundName::bagSound.back(), &SoundName::FLY_TO_TOP);

    ASSERT_EQ(MusicName::bagMusic.size(), 2u);
    EXPECT_EQ(MusicName::bagMusic[0], &MusicName::MUSIC_MENU);
    EXPECT_EQ(MusicName::MUSIC_MENU.getPath(), "audio/music/menu.mp3");
    EXPECT_EQ(MusicName::MUSIC_PLAY.getPath(), "audio/music/musicBg.mp3");
    EXPECT_EQ(MusicName::MUSIC_PLAY.getId(), 1);

    // Copies (as passed to the manager) do not register.
    SoundName copy = SoundName::BOMB;
    EXPECT_EQ(SoundName::bagSound.size(), kSoundFiles.size());
    EXPECT_EQ(copy.getId(), SoundName::BOMB.getId());
}

TEST_F(AudioTest, StartPreloadsOnceInTableOrderThenPlaysMenuMusic) {
    startMenuAudio();
    std::vector<RecordingPlayback::Call> expected = {{"preloadMusic", "audio/music/menu.mp3"},
                                                     {"preloadMusic", "audio/music/musicBg.mp3"}};
    // Two music files, 18 effects and the final playMusic make 21 calls, and the comparison covers
    // their order too.
    for (std::size_t i = 0; i < 18; ++i)
        expected.push_back({"preloadEffect", "audio/sound_mp3/" + kSoundFiles[i]});
    expected.push_back({"playMusic", "audio/music/menu.mp3", true});
    EXPECT_EQ(playback.calls, expected);
    EXPECT_TRUE(GameConfig::IS_LOAD_AUDIO);

    // The next menu of the process only restarts the music.
    playback.calls.clear();
    startMenuAudio();
    // The menu music is still playing from the first start, so it is stopped before it is played
    // again; no preload call may appear.
    std::vector<RecordingPlayback::Call> again = {{"stopMusic", "audio/music/menu.mp3"},
                                                  {"playMusic", "audio/music/menu.mp3", true}};
    EXPECT_EQ(playback.calls, again);
}

TEST_F(AudioTest, StartReadsStoredSwitches) {
    // SetUp left both flags true, so they can only turn false here if startMenuAudio reads the
    // store.
    store().setBoolForKey("music", false);
    store().setBoolForKey("sound", false);
    startMenuAudio();
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_FALSE(GameConfig::IS_SOUND);
    EXPECT_TRUE(playback.only("playMusic").empty());
    // Sound off still preloads.
    EXPECT_EQ(playback.only("preloadEffect").size(), 18u);
    EXPECT_EQ(playback.only("preloadMusic").size(), 2u);
}

TEST_F(AudioTest, SoundOffPlaysNothing) {
    // The flag is set directly, without the switch, to show that playSound looks at it on each
    // call. The second sound is one that is not preloaded, and it still plays.
    GameConfig::IS_SOUND = false;
    audio()->playSound(SoundName::BOMB, false);
    EXPECT_TRUE(playback.calls.empty());
    GameConfig::IS_SOUND = true;
    audio()->playSound(SoundName::FLY_TO_TOP, true);
    std::vector<RecordingPlayback::Call> expected = {
        {"playEffect", "audio/sound_mp3/flytotop.mp3", true, 1.0f, 0.0f, 1.0f}};
    EXPECT_EQ(playback.calls, expected);
}

TEST_F(AudioTest, PlayMusicRestartsThePieceAlreadyPlaying) {
    audio()->playMusic(MusicName::MUSIC_PLAY, true);
    audio()->playMusic(MusicName::MUSIC_PLAY, true);
    // The first play finds nothing playing and so logs no stop. The recorder logs the path that
    // was playing at the time of the stop, which ties the stop to the same piece.
    std::vector<RecordingPlayback::Call> expected = {{"playMusic", "audio/music/musicBg.mp3", true},
                                                     {"stopMusic", "audio/music/musicBg.mp3"},
                                                     {"playMusic", "audio/music/musicBg.mp3", true}};
    EXPECT_EQ(playback.calls, expected);
}

// The settings panel: the switch stores the value; the caller stops or starts.
TEST_F(AudioTest, MusicSwitchInTheMenu) {
    audio()->playMusic(MusicName::MUSIC_MENU, true);
    EXPECT_FALSE(audio()->switchMusic());
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_FALSE(store().getBoolForKey("music", true));
    EXPECT_EQ(playback.playing, "audio/music/menu.mp3");  // the switch alone stops nothing
    audio()->stopMusic();
    EXPECT_EQ(playback.playing, "");

    playback.calls.clear();
    EXPECT_TRUE(audio()->switchMusic());
    EXPECT_TRUE(store().getBoolForKey("music", false));
    audio()->playMusic(MusicName::MUSIC_MENU, true);
    // No stopMusic comes first this time, because the piece was already stopped above.
    std::vector<RecordingPlayback::Call> expected = {{"playMusic", "audio/music/menu.mp3", true}};
    EXPECT_EQ(playback.calls, expected);  // from the beginning
}

// With music off a play scene starts nothing; switching it on in the pause menu starts the play music.
TEST_F(AudioTest, MusicSwitchInThePauseMenu) {
    GameConfig::IS_MUSIC = false;
    audio()->playMusic(MusicName::MUSIC_PLAY, true);
    EXPECT_TRUE(playback.calls.empty());
    // The switch returns the new state and starts nothing itself; the music begins with the
    // playMusic call after it.
    EXPECT_TRUE(audio()->switchMusic());
    audio()->playMusic(MusicName::MUSIC_PLAY, true);
    EXPECT_EQ(playback.playing, "audio/music/musicBg.mp3");
}

TEST_F(AudioTest, SoundSwitchIsStored) {
    EXPECT_FALSE(audio()->switchSound());
    EXPECT_FALSE(GameConfig::IS_SOUND);
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_TRUE(audio()->switchSound());
    EXPECT_TRUE(store().getBoolForKey("sound", false));
    // Volume changes are kept outside the call log, so this says only that switching neither plays
    // nor stops an effect.
    EXPECT_TRUE(playback.calls.empty());
}

TEST_F(AudioTest, WithoutPlaybackEverythingIsSilent) {
    // Takes away the playback that SetUp attached; the object itself stays alive, so its empty log
    // can still be checked.
    audio()->setPlayback(nullptr);
    startMenuAudio();
    audio()->playSound(SoundName::CLICK, false);
    audio()->stopMusic();
    EXPECT_TRUE(playback.calls.empty());
    EXPECT_FALSE(GameConfig::IS_LOAD_AUDIO);  // preloading waits for a playback

    audio()->setPlayback(&playback);
    startMenuAudio();
    // The silent start must not have used up the one preload, so all 18 effects are loaded now.
    EXPECT_EQ(playback.only("preloadEffect").size(), 18u);
}

// Levels 0..100 sit behind the on/off switches: 0 is the switch off, and the
// switch turned on again comes back at the last level above 0.
TEST_F(AudioTest, LevelsAndSwitchesAgree) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int level;     // as the player sees it
        bool on;       // the switch ("music" / "sound" mirror)
        int kept;      // the level stored behind the switch
        float volume;  // handed to the playback
    };
    // Both passes share one manager and one store. The music pass ends by setting its level back
    // to 100, so that the sound pass finds the other stream at 1.0.
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music" : "sound");
        AudioManager* a = audio();
        // These three lambdas choose the music or the sound side, so one table of steps serves
        // both.
        auto set = [a, music](int v) { music ? a->setMusicLevel(v) : a->setSoundLevel(v); };
        auto level = [a, music] { return music ? a->getMusicLevel() : a->getSoundLevel(); };
        auto flip = [a, music] { music ? a->switchMusic() : a->switchSound(); };
        // A reference, so each step compares the live flag and not a value read before the steps
        // ran.
        bool& on = music ? GameConfig::IS_MUSIC : GameConfig::IS_SOUND;
        const char* levelKey = music ? Name::MUSIC_LEVEL : Name::SOUND_LEVEL;
        const char* switchKey = music ? Name::MUSIC : Name::SOUND;
        // The steps build on each other and cannot be reordered: 70 is set, 0 turns the switch off
        // but leaves 70 stored, and the next flip brings 70 back. In the same way -5 leaves the
        // 100 that the step before it stored.
        const std::vector<Step> steps = {
            {"start", [] {}, 100, true, 100, 1.0f},
            {"down to 70", [&] { set(70); }, 70, true, 70, 0.7f},
            {"down to 0 turns it off", [&] { set(0); }, 0, false, 70, 0.0f},
            {"switch on restores 70", [&] { flip(); }, 70, true, 70, 0.7f},
            {"switch off", [&] { flip(); }, 0, false, 70, 0.0f},
            {"a level above 0 turns it on", [&] { set(30); }, 30, true, 30, 0.3f},
            {"too high is full", [&] { set(250); }, 100, true, 100, 1.0f},
            {"below 0 is off, level kept", [&] { set(-5); }, 0, false, 100, 0.0f},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            EXPECT_EQ(level(), step.level);
            EXPECT_EQ(on, step.on);
            EXPECT_EQ(store().getBoolForKey(switchKey, true), step.on);  // unset reads as on
            // Nothing is stored yet at "start", so there the default of 100 supplies the expected
            // value.
            EXPECT_EQ(store().getIntegerForKey(levelKey, 100), step.kept);
            EXPECT_FLOAT_EQ(music ? playback.musicVolume : playback.effectVolume, step.volume);
        }
        // The other stream was left alone throughout.
        EXPECT_FLOAT_EQ(music ? playback.effectVolume : playback.musicVolume, 1.0f);
        set(100);
    }
}

// The levels survive a restart: the next run's menu reads them and plays at them.
TEST_F(AudioTest, LevelsAreStoredAcrossRuns) {
    audio()->setMusicLevel(40);
    audio()->setSoundLevel(0);  // off, but 100 stays behind it
    audio()->setSoundLevel(60);
    // Leaves the sound off with 60 stored behind it, which the second half reads back as level 0
    // and then, after a flip, as 60.
    audio()->switchSound();
    store().close();

    // Imitates a new process: with the flags and levels back at their defaults, 40 and 60 can only
    // come from the store.
    GameConfig::IS_MUSIC = GameConfig::IS_SOUND = true;
    GameConfig::MUSIC_LEVEL = GameConfig::SOUND_LEVEL = 100;
    RecordingPlayback next;
    audio()->setPlayback(&next);
    ASSERT_TRUE(store().open(dir.file("glimmora.sqlite")));
    startMenuAudio();
    EXPECT_EQ(audio()->getMusicLevel(), 40);
    EXPECT_EQ(audio()->getSoundLevel(), 0);
    EXPECT_FLOAT_EQ(next.musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(next.effectVolume, 0.0f);
    audio()->switchSound();
    EXPECT_EQ(audio()->getSoundLevel(), 60);
    EXPECT_FLOAT_EQ(next.effectVolume, 0.6f);
    // The local playback is about to go out of scope, so the manager must be pointed back at the
    // fixture's one.
    audio()->setPlayback(&playback);

    // A level stored out of its range (another program, a damaged write) plays at full.
    store().setIntegerForKey(Name::MUSIC_LEVEL, 0);
    // Turning a level down to 0 keeps the earlier level in the store, so a stored 0 counts as out
    // of range and gives 100, not silence.
    startMenuAudio();
    EXPECT_EQ(audio()->getMusicLevel(), 100);
}
