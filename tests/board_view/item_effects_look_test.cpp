// Pictures of every item effect at its peak on a filled board, saved under
// screenshots/ in the test's working directory (the build tree) to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board_view/item_effects_fixture.h"
#include "engine/render/sprite.h"

using Kind = Board::EffectData::Kind;

namespace {

// Each shot rebuilds the scene and a stocked board, requests one effect, steps frames to a chosen
// moment and writes the frame to a file. The table in the test drives this loop: a row holds the
// request and the seconds to wait before the picture. Saving is the only thing asserted, so a
// wrong-looking effect still passes and has to be judged by eye. Smoke is not a request kind, so
// it gets its own setup after the loop.
class ItemEffectsLook : public ItemEffectsFixture {
protected:
    void SetUp() override {
        ItemEffectsFixture::SetUp();
        director()->setRenderer(engine::Renderer::createOffscreen(600, 1080));
        // The 600 × 1080 target and the 1000 × 1800 design have the same shape, so one design unit
        // is 0.6 pixels both ways and nothing is cropped.
        director()->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
        engine::Sprite* bg = engine::Sprite::create("textures/new ui/background.png");
        // The height is a divisor below, so a picture that is absent or empty is skipped and the
        // shots go on without a backdrop.
        if (bg && bg->getContentSize().height > 0) {
            bg->setScale(1800 / bg->getContentSize().height);
            bg->setPosition(500, 900);
            scene->addChild(bg, -1);
        }
        // A stack of ten rows with a few items and bricks, as in play.
        fillRows(0, 8);
        const MapPoint::Type items[] = {MapPoint::ITEM_BOMB, MapPoint::ITEM_LAZER, MapPoint::ITEM_LEFT,
                                        MapPoint::ITEM_CHOCOLATE, MapPoint::ITEM_GHOST};
        // Gives (0,1), (2,4), (4,7), (6,0) and (8,3). The item_used shot aims at the bomb on (0,1)
        // and the laser shot at the laser on (2,4), so moving these changes those pictures.
        for (int i = 0; i < 5; ++i)
            board->fill(2 * i, (3 * i + 1) % 10, items[i], "", true, FORM_COLOR::FORM_1);
        // The brick_break shot aims at this cell.
        board->fill(1, 0, MapPoint::BRICK, "", true, FORM_COLOR::FORM_1);
        for (int c = 0; c < 10; c += 3) board->fill(9, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
        std::filesystem::create_directories("screenshots");
    }

    void shoot(const std::string& name) {
        const std::string path = "screenshots/effect_" + name + ".png";
        EXPECT_TRUE(director()->saveScreenshot(path)) << path;
    }
};

TEST_F(ItemEffectsLook, SavesEveryKindAtItsPeak) {
    struct Shot {
        const char* name;
        int kind, row, col;
        float delay;
        int toRow, toCol;
        float peak;
    };
    // An effect may appear several times with different peaks: the hole is taken at 0.06, 0.2 and
    // 0.7 seconds to show its stages.
    const Shot shots[] = {
        {"bomb_swell", Kind::EFFECT_BOMB, 4, 5, 0, 0, 0, 0.12f},
        {"bomb", Kind::EFFECT_BOMB, 4, 5, 0, 0, 0, 0.45f},
        {"item_used", Kind::EFFECT_ITEM_USED, 0, 1, 0, 0, 0, 0.25f},
        {"land", Kind::EFFECT_LAND, 9, 5, 0, 0, 0, 0.3f},
        {"rise", Kind::EFFECT_RISE, 0, 4, 0.6f, 0, 0, 0.15f},
        {"laser", Kind::EFFECT_LAZER, 2, 4, 0.1f, 0, 0, 0.45f},
        {"push_row", Kind::EFFECT_PUSH_ROW, 6, 7, 0, 0, 0, 0.5f},
        {"hole_flight", Kind::EFFECT_HOLE, 3, 6, 0, 0, 0, 0.06f},
        {"hole", Kind::EFFECT_HOLE, 3, 6, 0, 0, 0, 0.2f},
        {"hole_after", Kind::EFFECT_HOLE, 3, 6, 0, 0, 0, 0.7f},
        {"brick_break", Kind::EFFECT_BRICK_BREAK, 1, 0, 0, 0, 0, 0.15f},
        {"brick_build", Kind::EFFECT_BRICK_BUILD, 5, 9, 0, 0, 0, 0.1f},
        {"cloud", Kind::EFFECT_MUSHROOM_CLOUD, 15, -1, 0, 15, 10, 1.3f},
        {"laser_row_beam", Kind::EFFECT_LAZER_ROW, 4, 4, 0.1f, 0, 0, 0.3f},
        {"laser_row", Kind::EFFECT_LAZER_ROW, 4, 4, 0.1f, 0, 0, 0.6f},
        {"chocolate", Kind::EFFECT_CHOCOLATE, 6, 4, 0, 12, 7, 0.45f},
        {"down5", Kind::EFFECT_DOWN5, 8, 3, 0, 0, 0, 0.2f},
        {"snare", Kind::EFFECT_SNARE, 0, 0, 0, 0, 0, 0.3f},
        {"mushroom_drop", Kind::EFFECT_MUSHROOM_DROP, 16, 6, 0, 9, 6, 0.3f},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        // A fresh board for each shot keeps the marks of one effect out of the next picture.
        SetUp();
        if (s.kind == Kind::EFFECT_MUSHROOM_DROP) {
            // The cloud crosses while the drops fall.
            board->createEffect({Kind::EFFECT_MUSHROOM_CLOUD, s.row, -1, 0, s.row, 10});
        }
        effect(s.kind, s.row, s.col, s.delay, s.toRow, s.toCol);
        run(s.peak);
        shoot(s.name);
        TearDown();
    }
    SetUp();
    board->effSmoke();
    run(0.4f);
    shoot("smoke");
}

}  // namespace
