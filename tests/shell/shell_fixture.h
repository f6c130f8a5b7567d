#pragma once
// The program as a user meets it, headless: the real GameApp launched by the
// platform layer's calls, the real scenes, a store file in a fresh
// directory, a controlled wall clock, fingers and keys through the engine's
// dispatcher, frames stepped with a fixed dt and the audio recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "engine/base/autorelease_pool.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_store.h"
#include "engine/render/renderer.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "platform/temp_dir.h"
#include "play/play_screen.h"
#include "progress/fresh_mirrors.h"
#include "progress/name.h"
#include "progress/time_helper.h"
#include "shell/game_app.h"
#include "shell/menu_help.h"
#include "shell/menu_screen.h"
#include "shell/menu_setting.h"
#include "support/process_reset.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"

class ShellFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;
    static constexpr std::int64_t kStartMs = 1'700'000'000'000;  // Nov 2023

    void SetUp() override {
        testsupport::resetProcess();
        nowMs = kStartMs;
        TimeHelper::setClock([this] { return nowMs; });
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        AudioManager::getInstance()->setPlayback(&audio);
    }

    void TearDown() override {
        director()->reset();
        app.reset();  // after its scenes, before the saves close
        testsupport::resetProcess();
    }

    // Starts the program as the platform layer does, on a view of w × h
    // pixels (drawn offscreen when draw is set), and runs its first two
    // frames (the menu's audio starts after the first).
    void launch(int w = 480, int h = 640, bool draw = false) {
        if (draw)
            director()->setRenderer(engine::Renderer::createOffscreen(w, h));
        else
            director()->setFrameSize(w, h);
        app = std::make_unique<GameApp>();
        ASSERT_TRUE(app->launch());
        step(2);
    }

    // The process ends (the scene is destroyed as on an orderly close unless
    // it already was) and starts again secondsAway later.
    void restart(std::int64_t secondsAway = 0, int w = 480, int h = 640, bool draw = false) {
        shutDown();
        advanceSeconds(secondsAway);
        launch(w, h, draw);
    }
    // The program has ended (orderly unless the store was closed first); the
    // next launch() is a new process.
    void shutDown() {
        director()->reset();
        app.reset();
        engine::AutoreleasePool::drainCurrent();
        store().close();
        resetMirrors();
        audio.calls.clear();
        audio.effects.clear();
    }

    // The process is ended without an orderly close (a phone ending it in
    // the background): nothing more reaches the file. It starts again
    // secondsAway later.
    void kill(std::int64_t secondsAway = 0) {
        store().close();
        restart(secondsAway);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::EventDispatcher* input() { return director()->getEventDispatcher(); }
    static engine::UserStore& store() { return engine::UserStore::getInstance(); }

    // Frames through the application's own frame step, as the loop runs them.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->runFrame(kDt);
    }
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kDt) step();
    }
    // Wall-clock time passes in the same steps as the frames.
    void live(float seconds) {
        const std::int64_t start = nowMs;
        const int frames = int(seconds * 60 + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            nowMs = start + std::int64_t(i) * 1000 / 60;
            step();
        }
    }
    void advanceSeconds(std::int64_t s) { nowMs += s * 1000; }

    // Finger 0 goes down and up at a point of the scene (design units).
    void tap(const engine::Vec2& world) {
        const int id = input()->nextFreeTouchId();
        input()->touchBegan(id, world);
        input()->touchEnded(id, world);
    }
    static engine::Vec2 centreOf(const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tap(const engine::Node* n) { tap(centreOf(n)); }
    void key(engine::KeyCode k) {
        input()->keyPressed(k);
        input()->keyReleased(k);
    }

    static MenuScreen* menu() { return MenuScreen::findRunning(); }
    static PlayScreen* play() { return PlayScreen::findRunning(); }

    // The help panel opened from the menu the way a player opens it: the
    // settings panel slides in, then its help button.
    MenuHelp* openHelp() {
        tap(menu()->getSettingButton());
        run(MenuSetting::SLIDE_TIME + 0.1f);
        tap(menu()->getSettingPanel()->getHelpButton());
        step();
        for (engine::Node* child : menu()->getSettingPanel()->getChildren())
            if (auto* help = dynamic_cast<MenuHelp*>(child)) return help;
        return nullptr;
    }

    int stored(const char* key, int fallback = -12345) { return store().getIntegerForKey(key, fallback); }
    bool storedBool(const char* key, bool fallback) { return store().getBoolForKey(key, fallback); }
    // Values left by an earlier run.
    void storeBefore(const char* key, int value) { store().setIntegerForKey(key, value); }
    void openStoreBefore() { ASSERT_TRUE(store().open(dir.file("glimmora.sqlite"))); }

    // The store stamp of the controlled clock now.
    int stampNow() const { return TimeHelper::getCurrentTime(); }

    TempDir dir;
    std::int64_t nowMs = kStartMs;
    RecordingPlayback audio;
    std::unique_ptr<GameApp> app;
};
