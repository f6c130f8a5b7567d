// Pictures of the goals panel at a few scores, saved under
// screenshots/ in the test's working directory (the build tree) to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "board_view/target_board.h"
#include "engine/core/director.h"
#include "engine/core/layer_color.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"

namespace {

TEST(TargetBoardLook, SavesThePanelAtSeveralScores) {
    std::filesystem::create_directories("screenshots");
    const int scores[] = {0, 40, 75, 250, 20000};
    for (int score : scores) {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        // One design unit per pixel around a 220 × 640 panel.
        d->setRenderer(engine::Renderer::createOffscreen(320, 720));
        d->setDesignResolutionSize(320, 720, engine::ResolutionPolicy::FIXED_HEIGHT);
        engine::Scene* scene = engine::Scene::create();
        d->runWithScene(scene);
        scene->addChild(engine::LayerColor::create(engine::Color4B(120, 200, 230, 255)));
        TargetBoard* panel = TargetBoard::create();
        panel->setPosition(160, 360);
        scene->addChild(panel);
        // The score climbs as in play (each goal reached on its own frame),
        // then holds: past the last scroll, the last sparkles still burning.
        for (int frame = 0; frame <= 160; ++frame) {
            panel->addScore(score * std::min(frame, 120) / 120);
            d->step(1.0f / 60);
        }
        const std::string path = "screenshots/goals_" + std::to_string(score) + ".png";
        EXPECT_TRUE(d->saveScreenshot(path)) << path;
        d->reset();
    }
}

}  // namespace
