// The libraries loaded on first use: a present one resolves its whole table,
// a missing one turns its feature off with one line and every call after
// that is a harmless no-op. Each test names a library file that does not
// exist through the loader's environment override before the first use in
// this process.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/audio_engine.h"
#include "engine/sound/mixer_api.h"

namespace {

constexpr const char* kMissing = "/nonexistent/libglimmora-missing.so.0";

// Collects SDL's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        SDL_LogGetOutputFunction(&oldFn_, &oldData_);
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                static_cast<LogCapture*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
    std::vector<std::string> lines;

private:
    SDL_LogOutputFunction oldFn_ = nullptr;
    void* oldData_ = nullptr;
};

TEST(LibraryLoadingTest, MixerTableResolvesEveryFunctionOrNone) {
    engine::MixerApi api{};
    std::string why;
    ASSERT_TRUE(engine::loadMixerApi("libSDL2_mixer-2.0.so.0", api, why)) << why;
    EXPECT_NE(api.OpenAudio, nullptr);
    EXPECT_NE(api.SetPanning, nullptr);

    engine::MixerApi missing{};
    EXPECT_FALSE(engine::loadMixerApi(kMissing, missing, why));
    EXPECT_NE(why.find("libglimmora-missing"), std::string::npos) << why;
    EXPECT_EQ(missing.Init, nullptr);
}

TEST(LibraryLoadingTest, MissingMixerTurnsSoundOffWithOneLine) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GLIMMORA_SDL2_MIXER_LIBRARY", kMissing, 1);
    LogCapture log;
    engine::AudioEngine* a = engine::AudioEngine::getInstance();
    EXPECT_FALSE(a->open());
    EXPECT_FALSE(a->open());  // asked again: no second line
    a->preloadBackgroundMusic("audio/music/menu.mp3");
    a->playBackgroundMusic("audio/music/menu.mp3", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(a->playEffect("audio/sound_mp3/click.wav"), 0u);
    a->stopAllEffects();
    a->unloadEffect("audio/sound_mp3/click.wav");
    unsetenv("GLIMMORA_SDL2_MIXER_LIBRARY");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("audio: cannot load SDL2_mixer (", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find("libglimmora-missing"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("; sound is off"), std::string::npos) << log.lines[0];
}

}  // namespace
