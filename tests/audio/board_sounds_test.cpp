// The sounds the rules model asks for reach the audio manager: which effect,
// and on which frame of a seeded game.

#include "model/board_sounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "base/random.h"
#include "model/game_config.h"
#include "play_owner.h"

namespace {

struct Heard {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over "frame path;" in order
    std::map<std::string, int> counts;             // by file name
};

// Plays seeded bot games for `frames` frames in all and hears every effect.
Heard hearSeededGames(std::uint64_t seed, long frames, bool firstGame) {
    RecordingPlayback playback;
    AudioManager::getInstance()->setPlayback(&playback);
    const bool wasSound = GameConfig::IS_SOUND, wasFirst = GameConfig::IS_FIRST;
    GameConfig::IS_SOUND = true;
    GameConfig::IS_FIRST = firstGame;
    glimmora::sharedRandom().setSeed(seed);
    Heard heard;
    long frame = 0;
    for (std::uint64_t game = 0; frame < frames; ++game) {
        PlayOwner owner(seed * 31 + game);
        owner.itemPercent = 60;
        for (; frame < frames && !owner.gameOver; ++frame) {
            const std::size_t before = playback.effects.size();
            owner.frame(1.0f / 60);
            for (std::size_t i = before; i < playback.effects.size(); ++i) {
                const std::string& path = playback.effects[i];
                for (char c : std::to_string(frame) + " " + path + ";") {
                    heard.hash ^= static_cast<unsigned char>(c);
                    heard.hash *= 1099511628211ull;
                }
                ++heard.counts[path.substr(path.rfind('/') + 1)];
            }
        }
        EXPECT_EQ(owner.failure(), "");
    }
    GameConfig::IS_SOUND = wasSound;
    GameConfig::IS_FIRST = wasFirst;
    AudioManager::getInstance()->setPlayback(nullptr);
    return heard;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

// The figures were taken from these games when the model still called the
// audio manager itself: the sound interface between them must not change a
// single effect or the frame it is heard on. Between them the two runs hear
// every sound the model asks for. A change to the rules that alters play on
// purpose changes them too: check that it is meant, then take the new counts
// and hashes from the failure message.
TEST(BoardSounds, SeededGamesSoundOnTheSameFrames) {
    const Heard normal = hearSeededGames(7, 300000, false);
    EXPECT_EQ(normal.counts, (std::map<std::string, int>{{"Item_down5.mp3", 6},
                                                         {"Item_left_right.mp3", 16},
                                                         {"eat_multi.mp3", 8},
                                                         {"eat_score.mp3", 180},
                                                         {"mush_room.mp3", 6},
                                                         {"random_hole.mp3", 9},
                                                         {"up.mp3", 1241}}));
    EXPECT_EQ(hex(normal.hash), "0ac60b052292ee14");

    // The guided first game clears its rows with the fly-to-top sound.
    const Heard guided = hearSeededGames(7, 30000, true);
    EXPECT_EQ(guided.counts, (std::map<std::string, int>{
                                 {"Item_left_right.mp3", 1}, {"eat_score.mp3", 2}, {"flytotop.mp3", 2}}));
    EXPECT_EQ(hex(guided.hash), "5513d3cfe9e16881");
}

// Once the manager exists it is the model's sink, and the sound switch holds
// for board sounds as for any other.
TEST(BoardSounds, TheManagerIsTheSinkAndObeysTheSoundSwitch) {
    RecordingPlayback playback;
    AudioManager::getInstance()->setPlayback(&playback);
    const bool wasSound = GameConfig::IS_SOUND;
    GameConfig::IS_SOUND = false;
    playBoardSound(BoardSound::ITEM_DOWN5);
    EXPECT_TRUE(playback.calls.empty());
    GameConfig::IS_SOUND = true;
    playBoardSound(BoardSound::ITEM_DOWN5);
    const std::vector<RecordingPlayback::Call> expected = {
        {"playEffect", "audio/sound_mp3/Item_down5.mp3", false, 1.0f, 0.0f, 1.0f}};
    EXPECT_EQ(playback.calls, expected);
    GameConfig::IS_SOUND = wasSound;
    AudioManager::getInstance()->setPlayback(nullptr);
}
