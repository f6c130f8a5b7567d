#pragma once
// The real play scene, headless: a fresh director (optionally with the
// offscreen renderer), the store in memory, a controlled wall clock, a
// seeded random source, recorded sounds and the local desktop host (ads and
// leaderboard recorded). Fingers and keys go through the engine's dispatcher.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_store.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/text/font_cache.h"
#include "host/desktop/desktop_services.h"
#include "host/host_call.h"
#include "model/game_config.h"
#include "play/game_over_panel.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play/play_effects.h"
#include "play/play_guide.h"
#include "play/play_hud.h"
#include "play/play_screen.h"
#include "play/play_tray.h"
#include "progress/lives_clock.h"
#include "progress/name.h"
#include "progress/time_helper.h"
#include "support/process_reset.h"
#include "widgets/my_button.h"
#include "widgets/toast.h"

namespace playtest {

constexpr float kDt = 1.0f / 60;

// A window size in pixels.
struct Screen {
    int w, h;
};

class PlayFixture : public ::testing::Test {
public:
    // The font cache lives as long as the process; let go of it after each
    // suite so a leak checker at exit sees only what the scenes left.
    static void TearDownTestSuite() { engine::FontCache::getInstance().clear(); }

    void SetUp() override {
        testsupport::resetProcess();
        engine::Director* d = director();
        d->setFrameSize(720, 1280);
        d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
        store().setIntegerForKey(Name::GLIMMORA_PLAYS, 4);
        nowMs = startMs;
        clockMs = 0;
        TimeHelper::setClock([this] { return nowMs; });
        glimmora::sharedRandom().setSeed(11);
        AudioManager::getInstance()->setPlayback(&sounds);
        dataDir = std::filesystem::temp_directory_path() /
                  ("glimmora-play-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        host::desktop::DesktopHostOptions options;
        options.dataDir = dataDir.string();
        services = host::desktop::installDesktopHost(options);
    }

    void TearDown() override {
        testsupport::resetProcess();  // the scenes go while the host is there, then the host
        services.reset();
        std::filesystem::remove_all(dataDir);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::UserStore& store() { return engine::UserStore::getInstance(); }
    static engine::EventDispatcher* input() { return director()->getEventDispatcher(); }

    void attachRenderer(int w, int h) {
        director()->setRenderer(engine::Renderer::createOffscreen(w, h));
        director()->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    }

    // A fresh game of mode in a window of s's size.
    PlayScreen* startAt(Screen s, PlayScreen::Mode mode) {
        director()->reset();
        director()->setFrameSize(s.w, s.h);
        attachRenderer(s.w, s.h);
        return start(mode);
    }

    // A node's box in world space.
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 lo = node->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 hi = node->getParent()->convertToWorldSpace(
            box.origin + engine::Vec2(box.size.width, box.size.height));
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }

    // The node's box lies inside the visible area, give or take slack units.
    static void expectOnScreen(const engine::Node* node, const std::string& what, float slack = 1) {
        const engine::Size vis = director()->getVisibleSize();
        const engine::Rect b = worldBox(node);
        EXPECT_GE(b.getMinX(), -slack) << what;
        EXPECT_GE(b.getMinY(), -slack) << what;
        EXPECT_LE(b.getMaxX(), vis.width + slack) << what;
        EXPECT_LE(b.getMaxY(), vis.height + slack) << what;
    }

    // The first game ever: no game counted in the store.
    void makeFirstGame() { store().setIntegerForKey(Name::GLIMMORA_PLAYS, 0); }

    PlayScreen* start(PlayScreen::Mode mode) {
        engine::Scene* scene = PlayScreen::createScene(mode);
        director()->runWithScene(scene);
        play = PlayScreen::findRunning();
        return play;
    }

    // Frames of dt; the wall clock follows.
    void step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) {
            clockMs += double(dt) * 1000.0;
            nowMs = startMs + static_cast<std::int64_t>(clockMs);
            director()->step(dt);
        }
    }
    void run(float seconds, float dt = kDt) { step(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Centre of a node's box in world space.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
    }
    int fingerDown(const engine::Node* node) {
        const int id = input()->nextFreeTouchId();
        input()->touchBegan(id, centreOf(node));
        return id;
    }
    void fingerUp(int id, const engine::Node* node) { input()->touchEnded(id, centreOf(node)); }
    // A finger on the button for one frame, then lifted.
    void tap(const engine::Node* node) {
        const int id = fingerDown(node);
        step();
        fingerUp(id, node);
        step();
    }
    void keyTap(engine::KeyCode key) {
        input()->keyPressed(key);
        step();
        input()->keyReleased(key);
        step();
    }

    BlockBoard* board() const { return play->getBoard(); }
    int interstitials() const { return services->ads().interstitialsShown(); }
    int playedSounds(const SoundName& sound) const {
        int n = 0;
        for (const std::string& path : sounds.effects) n += path == sound.getPath();
        return n;
    }

    static constexpr std::int64_t startMs = 1'700'000'000'000;
    std::int64_t nowMs = startMs;  // the wall clock the stopwatches read
    double clockMs = 0;            // play time stepped so far
    PlayScreen* play = nullptr;
    RecordingPlayback sounds;
    std::filesystem::path dataDir;
    std::shared_ptr<host::desktop::DesktopServices> services;
};

}  // namespace playtest
