/*
 * Checks a gate that stands between the game and the real audio playback, using a playback that
 * records its calls. Before opening, the gate must remember preloads and the latest music request
 * without passing anything on; opening replays them, and later calls go straight through.
 */
#include "app/audio_gate.h"

#include <gtest/gtest.h>

#include "audio/recording_playback.h"

namespace app {
namespace {

using Call = RecordingPlayback::Call;

TEST(AudioGate, HoldsMusicAndPreloadsUntilOpenAndDropsEffects) {
    RecordingPlayback real;
    AudioGate gate(&real);
    gate.preloadBackgroundMusic("menu.mp3");
    gate.preloadEffect("click.mp3");
    gate.preloadBackgroundMusic("menu.mp3");  // a repeat is loaded once
    gate.preloadBackgroundMusic("play.mp3");
    gate.playBackgroundMusic("menu.mp3", true);
    EXPECT_EQ(gate.playEffect("click.mp3", false, 1, 0, 1), 0u);  // nobody could have heard it
    gate.stopEffect(0);
    gate.playBackgroundMusic("play.mp3", false);  // only the last wish counts
    // The gate answers from the remembered request, since the real playback has not been called
    // yet.
    EXPECT_TRUE(gate.isBackgroundMusicPlaying());
    EXPECT_TRUE(real.calls.empty());

    gate.open();
    // Preloads come first, in the order they were asked for, then the one music start. The false
    // is the loop argument of the second request, and neither the early effect nor its stop
    // appears.
    const std::vector<Call> want = {{"preloadMusic", "menu.mp3"},
                                    {"preloadEffect", "click.mp3"},
                                    {"preloadMusic", "play.mp3"},
                                    {"playMusic", "play.mp3", false}};
    EXPECT_EQ(real.calls, want);

    // Open: straight through, and a second open replays nothing.
    gate.open();
    // The id 1 now comes from the real playback; before opening, the gate answered 0.
    EXPECT_EQ(gate.playEffect("click.mp3", false, 1.5f, 0.25f, 0.5f), 1u);
    gate.stopEffect(1);
    gate.stopBackgroundMusic();
    EXPECT_FALSE(gate.isBackgroundMusicPlaying());
    const std::vector<Call> after = {{"playEffect", "click.mp3", false, 1.5f, 0.25f, 0.5f},
                                     {"stopEffect", "1"},
                                     {"stopMusic", "play.mp3"}};
    // Skips the four calls made by the first open. An extra replay by the second open would show
    // up at the front of this range.
    EXPECT_EQ(std::vector<Call>(real.calls.begin() + 4, real.calls.end()), after);
}

TEST(AudioGate, MusicStoppedBeforeOpenNeverStarts) {
    RecordingPlayback real;
    AudioGate gate(&real);
    gate.playBackgroundMusic("menu.mp3", true);
    gate.stopBackgroundMusic();  // e.g. the music switch turned off before the first touch
    EXPECT_FALSE(gate.isBackgroundMusicPlaying());
    gate.open();
    // Both lists must be empty: the stop cancels the remembered request, so opening has neither a
    // start nor a stop to pass on.
    EXPECT_TRUE(real.only("playMusic").empty());
    EXPECT_TRUE(real.only("stopMusic").empty());
}

// A null playback has to be accepted both before and after opening, with music reported as not
// playing and effects returning 0.
TEST(AudioGate, WithoutARealPlaybackEverythingIsSilent) {
    AudioGate gate(nullptr);
    gate.playBackgroundMusic("menu.mp3", true);
    gate.open();
    EXPECT_FALSE(gate.isBackgroundMusicPlaying());
    EXPECT_EQ(gate.playEffect("click.mp3", false, 1, 0, 1), 0u);
}

}  // namespace
}  // namespace app
