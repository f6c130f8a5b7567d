// A game whose sound cannot start says so once, on the main menu, in a
// toast, after any toast already up; a working device says nothing.

#include "shell/sound_notice.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/scene.h"
#include "engine/sound/audio_engine.h"
#include "engine/ui/text.h"
#include "shell/saves_start.h"
#include "shell/shell_fixture.h"
#include "widgets/toast.h"

namespace {

class SoundNoticeTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        oldDriver = old ? old : "";
    }
    void TearDown() override {
        engine::AudioEngine::getInstance()->close();
        if (oldDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
        ShellFixture::TearDown();
    }
    // Sound is tried on a driver that cannot open, as on a machine without one.
    static void noSoundDevice() {
        engine::AudioEngine::getInstance()->close();
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        ASSERT_FALSE(engine::AudioEngine::getInstance()->open());
    }
    static std::string toastText() {
        Toast* t = Toast::getInstance();
        return t->isShowing() && t->getParent() ? t->getText()->getString() : "";
    }
    std::string oldDriver;
};

TEST_F(SoundNoticeTest, ASilentGameSaysSoOnceARun) {
    noSoundDevice();
    launch();
    step(2);
    EXPECT_EQ(toastText(), SoundNotice::NO_DEVICE);
    EXPECT_EQ(Toast::getInstance()->getParent(), director()->getRunningScene());
    run(3);
    EXPECT_EQ(toastText(), "") << "gone after its 2.5 s";

    // Back on a new main menu in the same run: not again.
    director()->replaceScene(MenuScreen::createScene());
    step(5);
    EXPECT_EQ(toastText(), "");

    // The next run, still without a device, is told again.
    shutDown();
    closeSaves();  // as the program's exit does
    noSoundDevice();
    launch();
    step(2);
    EXPECT_EQ(toastText(), SoundNotice::NO_DEVICE);
}

TEST_F(SoundNoticeTest, AWorkingDeviceSaysNothing) {
    engine::AudioEngine::getInstance()->close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(engine::AudioEngine::getInstance()->open());
    launch();
    step(5);
    EXPECT_EQ(toastText(), "");
}

TEST_F(SoundNoticeTest, ItWaitsForAToastAlreadyShowing) {
    launch();
    noSoundDevice();
    const char* first = "Progress will not be kept";
    Toast::getInstance()->toast(first, {240, 900}, {800, 150});
    SoundNotice::forget();
    SoundNotice::showIfSilent(menu());
    step(10);
    EXPECT_EQ(toastText(), first) << "the first message is not cut short";
    run(2.6f);
    EXPECT_EQ(toastText(), SoundNotice::NO_DEVICE);
}

}  // namespace
