// The tests' one reset: every process-wide object a test can leave changed
// is back as a fresh process has it, so no test depends on the one before.
#include "support/process_reset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "base/random.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/platform/user_store.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"
#include "model/game_config.h"
#include "progress/time_helper.h"

namespace {

// Takes reference values after a first reset, changes the state of the engine, host, audio, clock,
// random generator and game settings, then resets again and compares. The second reset has to undo
// the changes in place, because the checks go back to the same singletons and globals.
TEST(ProcessResetTest, EveryProcessWideObjectIsBackAsAFreshProcessHasIt) {
    testsupport::resetProcess();
    // A default-constructed generator gives the same first draw each time, so this number can be
    // compared with the shared generator's first draw after the reset.
    const std::uint64_t freshDraw = glimmora::Random().next64();
    // Read before the fake clock is set, so it is a lower bound for real time later on.
    const std::int64_t realNow = TimeHelper::wallClockMs();

    // Leave everything changed, as a careless test might.
    engine::Director* d = engine::Director::getInstance();
    d->runWithScene(engine::Scene::create());
    int tag = 0;
    d->getScheduler()->schedule([](float) {}, &tag, 0, false, "left over");
    std::vector<std::uint8_t> px(4 * 4 * 4, 9);
    engine::Image* image = engine::Image::create();
    image->initWithRawData(px.data(), 4, 4);
    engine::TextureCache::getInstance()->addImage(image, "left over");
    engine::UserStore::getInstance().setIntegerForKey("left over", 3);
    bool ran = false;
    // The task is only queued here. It holds a reference to a local, so it must run before the
    // test returns.
    engine::MainThreadQueue::getInstance().post([&ran] { ran = true; });
    // Pausing comes before addCache so that the worker does not take up the entry before the
    // reset.
    kelvogamestore::ImageSync::getInstance()->setWorkerPaused(true);
    kelvogamestore::ImageSync::getInstance()->addCache("left over");
    DynamicSprite::DynamicSyncHelper::getInstance()->setWorkerPaused(true);
    DynamicSprite::skipNextRelease = true;
    RecordingPlayback sounds;
    // The manager is given the address of a local, so the reset must also detach it before sounds
    // is destroyed.
    AudioManager::getInstance()->setPlayback(&sounds);
    TimeHelper::setClock([] { return std::int64_t(5); });
    glimmora::sharedRandom().setSeed(42);
    // The values differ from the defaults checked below, such as 10 against 100 for the levels, so
    // a field the reset missed would show.
    GameConfig::IS_FIRST = false;
    GameConfig::CURRENT_LIFE = 1;
    GameConfig::TIME_SAVE = GameConfig::TIME_LEFT = 3;
    GameConfig::IS_MUSIC = GameConfig::IS_SOUND = false;
    GameConfig::best = GameConfig::LAST_TIME = GameConfig::PLAYS = 7;
    GameConfig::IS_LOAD_AUDIO = true;
    GameConfig::MUSIC_LEVEL = GameConfig::SOUND_LEVEL = 10;
    GameConfig::COLOUR_BLIND = GameConfig::REDUCED_MOTION = true;

    testsupport::resetProcess();

    // d was fetched before the reset, so the director object itself has to survive it.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getScheduler()->scheduleCount(), 0u);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
    // The fallback of -1 comes back only when the key is gone; a surviving entry would give 3.
    EXPECT_EQ(engine::UserStore::getInstance().getIntegerForKey("left over", -1), -1);
    EXPECT_TRUE(ran);  // what was posted ran on this thread, nothing waits
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 0u);
    EXPECT_TRUE(kelvogamestore::ImageSync::getInstance()->getCachedPaths().empty());
    EXPECT_FALSE(DynamicSprite::skipNextRelease);
    // Were the recorder still attached, this click would appear in its effects.
    AudioManager::getInstance()->playSound(SoundName::CLICK, false);
    EXPECT_TRUE(sounds.effects.empty());  // silent again
    // A clock still fixed at 5 would fall far below realNow.
    EXPECT_GE(TimeHelper::wallClockMs(), realNow);
    EXPECT_EQ(glimmora::sharedRandom().next64(), freshDraw);
    using namespace GameConfig;
    EXPECT_TRUE(IS_FIRST);
    EXPECT_EQ(CURRENT_LIFE, MAX_LIFE);
    EXPECT_EQ(TIME_SAVE, MAX_TIME_REVIVE);
    EXPECT_EQ(TIME_LEFT, MAX_TIME_REVIVE);
    EXPECT_TRUE(IS_MUSIC && IS_SOUND);
    // Each was set to 7, so one missed field makes the sum 7 and all three make it 21.
    EXPECT_EQ(best + LAST_TIME + PLAYS, 0);
    EXPECT_FALSE(IS_LOAD_AUDIO);
    EXPECT_EQ(MUSIC_LEVEL, 100);
    EXPECT_EQ(SOUND_LEVEL, 100);
    EXPECT_FALSE(COLOUR_BLIND || REDUCED_MOTION);
}

}  // namespace
