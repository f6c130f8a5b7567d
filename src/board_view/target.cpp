/*
 * Builds one goal row as a node with child sprites and a label, all laid out once in init from the
 * size and centre of the line picture. Later changes are made from outside through the public
 * child pointers: TargetBoard shifts the label and hides the lock.
 */
#include "board_view/target.h"

#include <string>

#include "board_view/target_item.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"

using namespace engine;

Target* Target::create(TargetItem& item) {
    Target* t = new Target();
    t->init(item);
    t->autorelease();
    return t;
}

bool Target::init(TargetItem& item) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));

    Sprite* line = Sprite::create("textures/nextGoal/line_score.png");
    if (!line) line = Sprite::create();
    setContentSize(line->getContentSize());
    line->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(line);
    const Vec2 lp = line->getPosition();
    const Size ls = line->getContentSize();

    scoreLabel = Label::createWithTTF(std::to_string(item.score), "fonts/Minecrafter.Reg.ttf", 40, Size::ZERO,
                                      TextHAlignment::LEFT, TextVAlignment::TOP);
    scoreLabel->setPosition(70, lp.y);
    addChild(scoreLabel);

    lockSprite = Sprite::create("textures/nextGoal/lock_item.png");
    if (!lockSprite) lockSprite = Sprite::create();
    // Without a lock picture itemSprite stays null, but lockSprite still exists, hidden, so its
    // visibility can be read on any row.
    if (item.lockImage.empty()) {
        lockSprite->setVisible(false);
    } else {
        Sprite* frame = Sprite::create("textures/nextGoal/board_item.png");
        if (!frame) frame = Sprite::create();
        const Size fs = frame->getContentSize();
        // Puts the frame's right edge 20 inside the line's right end and its top 27 below the
        // line.
        frame->setPosition(lp.x + ls.width / 2 - fs.width / 2 - 20, lp.y - 27 - fs.height / 2);
        addChild(frame);

        itemSprite = Sprite::create("textures/nextGoal/" + item.lockImage);
        if (!itemSprite) itemSprite = Sprite::create();
        itemSprite->setPosition(frame->getPosition());
        addChild(itemSprite);

        const Vec2 fp = frame->getPosition();
        lockSprite->setPosition(fp.x - fs.width / 2 + 10, fp.y + fs.height / 2 - 10);
    }
    // Added last so that the lock draws over the frame and picture.
    addChild(lockSprite);
    return true;
}
