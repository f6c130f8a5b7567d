// The board demo page: a bot plays the real board view (pieces, the tray,
// every item effect with its sounds) so the presentation can be watched
// before the play scene exists. --seed N replays the same games.

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/gallery/gallery.h"
#include "base/random.h"
#include "board_view/board_demo.h"
#include "engine/core/layer.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"

namespace gallery {
namespace {

using namespace engine;

void buildBoardDemo(Layer* page) {
    const Size s = page->getContentSize();
    Sprite* bg = Sprite::create("textures/new ui/background.png");
    if (bg) {
        bg->setPosition(s.width / 2, s.height / 2);
        if (bg->getContentSize().height > 0) bg->setScale(s.height / bg->getContentSize().height);
        page->addChild(bg);
    }

    BoardDemo* demo = BoardDemo::create(glimmora::sharedRandom().seed() ^ 0x5eedULL);
    const Size d = demo->getContentSize();
    const float scale = std::min((s.width - 40) / d.width, (s.height - 260) / d.height);
    demo->setScale(scale);
    demo->setPosition(s.width / 2, (s.height - 120) / 2);
    page->addChild(demo);

    Label* caption = Label::createWithTTF("board demo: a bot plays the board view", "fonts/arial.ttf", 34);
    caption->setTextColor(Color4B(80, 50, 120, 255));
    caption->setPosition(s.width / 2, s.height - 150);
    page->addChild(caption);
    Label* status = Label::createWithTTF("score 0", "fonts/GROBOLD.TTF", 44);
    status->setTextColor(Color4B(255, 230, 90, 255));
    status->setPosition(s.width / 2, s.height - 210);
    page->addChild(status);
    page->schedule(
        [demo, status](float) {
            const DemoBoard* b = demo->getBoard();
            char text[96];
            std::snprintf(text, sizeof text, "score %d   pieces %d   game %d%s", b->getScore(),
                          b->piecesDealt, demo->gamesStarted(), b->gameOver ? "   game over" : "");
            status->setString(text);
        },
        "board-demo-status");
}

// Last in the gallery: the Left arrow on the first page comes here.
PageRegistrar boardDemoPage(1000, "board demo", buildBoardDemo);

}  // namespace
}  // namespace gallery
