// The play scene drawn at the desktop and phone sizes: every HUD node on
// screen, nothing outside the visible area that should be in it. With
// GLIMMORA_SHOT_DIR set the frames are also saved there as PNGs.

#include <cstdlib>
#include <string>

#include "engine/text/label.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayLook : public PlayFixture {
protected:
    void shot(const std::string& name) {
        step();  // draws the frame
        if (const char* dir = std::getenv("GLIMMORA_SHOT_DIR")) {
            EXPECT_TRUE(director()->saveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }

    // The node's box lies inside the visible area.
    void expectOnScreen(const engine::Node* node, const char* what) {
        const engine::Size vis = director()->getVisibleSize();
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 lo = node->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 hi =
            node->getParent()->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
        EXPECT_GE(lo.x, -1) << what;
        EXPECT_GE(lo.y, -1) << what;
        EXPECT_LE(hi.x, vis.width + 1) << what;
        EXPECT_LE(hi.y, vis.height + 1) << what;
    }
};

struct Screen {
    int w, h;
};

TEST_F(PlayLook, EachModeAtEachSize) {
    for (Screen s : {Screen{480, 640}, Screen{720, 1280}, Screen{1080, 1920}}) {
        for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
            director()->reset();
            director()->setFrameSize(s.w, s.h);
            attachRenderer(s.w, s.h);
            start(mode);
            run(1.5f);
            const std::string name = "start_" + std::to_string(int(mode)) + "_" + std::to_string(s.w) + "x" +
                                     std::to_string(s.h);
            shot(name);
            SCOPED_TRACE(name);
            expectOnScreen(board(), "board");
            expectOnScreen(play->getScoreLabel(), "score");
            for (MyButton* b : {play->getLeftButton(), play->getRightButton(), play->getDownButton(),
                                play->getQuickDownButton(), play->getRotateButton()}) {
                expectOnScreen(b->getNormalImage(), "control picture");
            }
            if (mode == PlayScreen::TIME) expectOnScreen(play->getTimeLabel(), "time");
        }
    }
}

}  // namespace
}  // namespace playtest
