/*
 * Builds a fixed, square card out of a table of keys and actions. init() sizes the node and lays
 * the frame, then walks rows() once, placing the caps and the action label of each entry, and adds
 * the title last. The height of a row comes from the length of the table, so another entry
 * squeezes the rows and leaves the card's size alone.
 */
#include "shell/controls_card.h"

#include <algorithm>

#include "engine/render/scale9_sprite.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "shell/menu_help_item.h"

namespace {

constexpr float kFrameInset = 25;  // the frame's border, as on the item pages
constexpr float kCapHeight = 56;
constexpr float kCapPadding = 14;  // each side of a cap's text
constexpr float kCapGap = 10;
constexpr float kCapsRight = 318;  // caps end here; the actions start a little right of it
constexpr float kActionLeft = 336;
const engine::Color4B kTitleOrange{255, 102, 0, 255};
const engine::Color4B kCapInk{70, 40, 110, 255};

// A key cap: a jelly block stretched around the key's name.
engine::Node* keyCap(const char* key) {
    engine::Label* name = engine::Label::createWithTTF(key, "fonts/GROBOLD.TTF", 26);
    name->setTextColor({255, 255, 255, 255});
    name->enableOutline(kCapInk, 4);
    // Never narrower than it is high: a text 20 wide would need 48 and gets 56, a square cap,
    // while one 100 wide gets 128.
    const float width = std::max(kCapHeight, name->getContentSize().width + 2 * kCapPadding);
    engine::Scale9Sprite* cap =
        engine::Scale9Sprite::create("textures/block_cyan.png", engine::Rect(18, 18, 16, 16));
    // Without the texture an empty sprite stands in, so the key's name still has a parent of the
    // right size.
    if (!cap) cap = engine::Scale9Sprite::create();
    cap->setAnchorPoint({0.5f, 0.5f});
    cap->setContentSize(width, kCapHeight);
    cap->setCascadeOpacityEnabled(true);
    name->setPosition(width / 2, kCapHeight / 2 + 2);
    cap->addChild(name);
    return cap;
}

}  // namespace

const std::vector<ControlsCard::Row>& ControlsCard::rows() {
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<Row> table = {
        {{"Left", "Right"}, "move"}, {{"Down"}, "move down"},
        {{"Up", "Z"}, "rotate"},     {{"X"}, "clockwise"},
        {{"Space"}, "drop"},         {{"P"}, "pause"},
        {{"Esc"}, "back, close"},    {{"F11", "Alt+Enter"}, "full screen"},
        {{"Enter"}, "play (menu)"},
    };
    return table;
}

ControlsCard* ControlsCard::create() {
    auto* card = new ControlsCard();
    if (!card->init()) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool ControlsCard::init() {
    if (!Node::init()) return false;
    const float side = MenuHelpItem::COLS * GameConfig::BLOCK_WIDTH + 2 * kFrameInset;
    setContentSize(side, side);
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    engine::Scale9Sprite* frame =
        engine::Scale9Sprite::create("textures/board_guide.png", engine::Rect(35, 35, 30, 30));
    if (!frame) frame = engine::Scale9Sprite::create();
    frame->setAnchorPoint({0.5f, 0.5f});
    frame->setContentSize(side, side);
    frame->setCascadeOpacityEnabled(true);
    frame->setPosition(side / 2, side / 2);
    addChild(frame);

    const std::vector<Row>& table = rows();
    const float inner = side - 2 * kFrameInset;
    const float pitch = inner / float(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // y grows upwards, so row 0 is centred half a pitch under the frame's top border and the
        // last row half a pitch above the bottom one.
        const float y = side - kFrameInset - pitch * (float(i) + 0.5f);
        float right = kCapsRight;
        // Goes through the keys backwards because the caps are set from the right edge leftwards;
        // the first key still ends up leftmost. Two caps 56 wide get their centres at 290 and 224,
        // with the gap of 10 between them.
        for (auto key = table[i].keys.rbegin(); key != table[i].keys.rend(); ++key) {
            engine::Node* cap = keyCap(*key);
            const float w = cap->getContentSize().width;
            cap->setPosition(right - w / 2, y);
            addChild(cap);
            right -= w + kCapGap;
        }
        engine::Label* action = engine::Label::createWithTTF(table[i].action, "fonts/GROBOLD.TTF", 28);
        action->setTextColor({255, 255, 255, 255});
        action->enableOutline(kCapInk, 4);
        action->setAnchorPoint({0, 0.5f});
        action->setPosition(kActionLeft, y);
        addChild(action);
        // Pushed in table order, so an index here is also the index of the row.
        actionLabels.push_back(action);
    }

    // Below the board, where the item pages show their titles.
    title = engine::Label::createWithTTF(TITLE, "fonts/COOKIES.TTF", 60);
    title->setTextColor(kTitleOrange);
    // The y is -75, outside the card's own content size, so whatever shows the card needs room
    // beneath it.
    title->setPosition(side / 2 + kFrameInset, kFrameInset - 100);
    addChild(title);
    return true;
}
