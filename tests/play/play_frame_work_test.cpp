// What a game-over frame does: the panel's pictures and their scaled copies
// are ready before it, so its first frames only draw.

#include <future>

#include "engine/render/renderer.h"
#include "engine/render/scaled_picture.h"
#include "engine/render/texture_cache.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayFrameWork : public PlayFixture {};

TEST_F(PlayFrameWork, TheFirstGameOverFramesMakeNoScaledCopy) {
    for (const Screen s : {Screen{720, 1280}, Screen{480, 864}}) {
        SCOPED_TRACE(s.w);
        startAt(s, PlayScreen::SHOWER);
        // The game runs while the panel's pictures are decoded and scaled
        // on the worker; wait for it to be done with them.
        for (int i = 0; i < 4; ++i) {
            step(5);
            std::promise<void> done;
            std::future<void> f = done.get_future();
            engine::TextureCache::getInstance()->runOnWorker([&done] { done.set_value(); });
            f.wait();
        }
        step(30);
        const std::uint64_t made = engine::ScaledPicture::copiesMade();
        board()->gameOver = true;
        run(1.5f);  // the panel slides in and comes to rest
        ASSERT_TRUE(play->isGameOverShown());
        EXPECT_EQ(engine::ScaledPicture::copiesMade(), made);
    }
}

}  // namespace
}  // namespace playtest
