/*
 * Builds the widgets of a list row once, in init, and refills them through show, so one row can
 * serve many friends in turn. show settles the id, whether the friend can be selected and the
 * choice, then hands the picture address to showPicture, which puts up the placeholder and
 * requests the load. Taps and setChoice both change selected and redraw the check box, but only a
 * tap calls onSelect. Widgets that could not be created stay null and are skipped.
 */
#include "play/friend_node.h"

#include "engine/actions/actions.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/text/label.h"
#include "host/download/request.h"
#include "host/dynamic_sprite.h"
#include "host/social/friend_page.h"
#include "widgets/custom_one_touch_image_view.h"

namespace {

const char* const kCheckOff = "Invite/click_off.png";
const char* const kCheckOn = "Invite/click_on.png";
const char* const kListFont = "fonts/arial.ttf";
constexpr float kMargin = 10;
constexpr float kTwoThirds = 2.0f / 3.0f;

}  // namespace

FriendNode* FriendNode::create(const engine::Size& rowSize, const std::string& id, const std::string& name,
                               const std::string& pictureUrl) {
    auto* row = new FriendNode();
    // A row whose init fails is deleted here and never reaches the caller. A good one goes to the
    // autorelease pool, so the caller must add it to a parent or retain it to keep it.
    if (!row->init(rowSize, id, name, pictureUrl)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool FriendNode::init(const engine::Size& rowSize, const std::string& id, const std::string& name,
                      const std::string& pictureUrl) {
    if (!CustomOneTouchLayout::init()) return false;
    setContentSize(rowSize);
    const float midY = rowSize.height / 2;

    if (auto* background =
            engine::Scale9Sprite::create("Invite/board_name.png", engine::Rect(30, 30, 30, 30))) {
        background->setContentSize(rowSize);
        background->setAnchorPoint({0, 0});
        addChild(background, -1);
    }

    // x is the left edge of the next column and moves on only when a widget was created. With a
    // check picture 60 wide, w is 40, the centre lands at 30 and the next column starts at 60.
    float x = kMargin;
    checkMark = CustomOneTouchImageView::create(kCheckOff);
    if (checkMark) {
        checkMark->setScale(kTwoThirds);
        const float w = checkMark->getContentSize().width * kTwoThirds;
        checkMark->setPosition({x + w / 2, midY});
        checkMark->setTouchEnabled(true);
        checkMark->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) onSelectFriendTouch();
        });
        addChild(checkMark);
        x += w + kMargin;
    }

    // Leaves 10 units above and below the centred frame: a row 100 high gives a square of side 80.
    avatarSide = rowSize.height - 20;
    auto* frame = CustomOneTouchLayout::create();
    if (frame) {
        frame->setCascadeOpacityEnabled(true);
        frame->setContentSize({avatarSide, avatarSide});
        frame->setAnchorPoint({0, 0.5f});
        frame->setPosition({x, midY});
        addChild(frame);
        avatar = DynamicSprite::create("");
        if (avatar) {
            // The placeholder must be set before fitAvatar, which works from the size of the
            // current texture.
            avatar->setTexture(kCheckOff);
            avatar->setPosition({avatarSide / 2, avatarSide / 2});
            fitAvatar();
            frame->addChild(avatar);
        }
        x += avatarSide + kMargin;
    }

    auto* nameBox = CustomOneTouchLayout::create();
    // 290 units of the row are kept for the other columns, so a row 700 wide leaves 410 for the
    // name. The box clips a longer name.
    const float nameWidth = rowSize.width - 290;
    if (nameBox) {
        nameBox->setClippingEnabled(true);
        nameBox->setCascadeOpacityEnabled(true);
        nameBox->setContentSize({nameWidth, rowSize.height});
        nameBox->setAnchorPoint({0, 0.5f});
        nameBox->setPosition({x, midY});
        addChild(nameBox);
        nameLabel = engine::Label::createWithTTF("", kListFont, 25);
        if (nameLabel) {
            nameLabel->setTextColor(engine::Color4B(0, 0, 0, 255));
            nameLabel->setAnchorPoint({0, 0.5f});
            nameLabel->setPosition({0, rowSize.height / 2});
            nameLabel->setAlignment(engine::TextHAlignment::LEFT);
            nameBox->addChild(nameLabel);
        }
        x += nameWidth + kMargin;
    }

    if (auto* heart = engine::Sprite::create("Invite/heart.png")) {
        heart->setScale(0.5f);
        const float w = heart->getContentSize().width * 0.5f;
        heart->setPosition({x + w / 2, midY});
        heart->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 0.8f), 1.2f),
                                     engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 0.65f), 1.2f))));
        addChild(heart);
        if (auto* plus = engine::Label::createWithTTF("+1", kListFont, 30)) {
            plus->setTextColor(engine::Color4B(230, 30, 40, 255));
            plus->setAnchorPoint({1, 0});
            plus->setPosition({x + w * 0.2f, midY + heart->getContentSize().height * 0.2f});
            addChild(plus);
        }
    }

    // Comes last because it fills the widgets made above; a new row starts unselected.
    show(id, name, pictureUrl, false);
    return true;
}

void FriendNode::show(const std::string& id, const std::string& name, const std::string& url, bool choice) {
    friendId = id;
    selectable = social::isInvitableId(id);
    // A choice passed in for a friend who cannot be invited is dropped, so selected implies
    // selectable.
    selected = selectable && choice;
    if (checkMark) {
        checkMark->setVisible(selectable);
        showCheck();
    }
    if (nameLabel) nameLabel->setString(name);
    showPicture(url);
}

void FriendNode::showPicture(const std::string& url) {
    // Nothing is loaded when the wanted picture is already up or there is none to fetch. The same
    // address with no picture yet is requested again, which gives a failed load another try.
    if (!avatar || (url == pictureUrl && (pictureShown || url.empty()))) {
        pictureUrl = url;
        return;
    }
    pictureUrl = url;
    // The previous friend's picture goes away at once, so it does not stand beside the new name
    // during the load. The fit is redone because the placeholder may have another size.
    if (pictureShown) {
        avatar->letGo();
        avatar->setTexture(kCheckOff);
        fitAvatar();
        pictureShown = false;
    }
    if (url.empty()) return;
    // The closure keeps its own copy of the address. If the row moves from friend A to friend B
    // before A's picture arrives, A's address no longer equals pictureUrl and the answer is
    // dropped.
    kelvogamestore::Request::loadImage(
        this, url, [this, url](bool ok, const std::string& path, engine::Texture2D* texture) {
            // Only a picture that arrived for the friend still shown is
            // shown; otherwise the placeholder stays.
            if (!ok || !texture || !avatar || url != pictureUrl || pictureShown) return;
            avatar->setTexture(texture);
            fitAvatar();
            avatar->setActive(true, path);
            pictureShown = true;
        });
}

// Scales each axis by itself, so every picture fills the square, stretched if need be: 100 by 50
// with side 80 gives 0.8 and 1.6. An empty size is left alone to avoid dividing by zero. Callers
// check that avatar exists.
void FriendNode::fitAvatar() {
    const engine::Size size = avatar->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    avatar->setScaleX(avatarSide / size.width);
    avatar->setScaleY(avatarSide / size.height);
}

void FriendNode::showCheck() {
    if (checkMark) checkMark->loadTexture(selected ? kCheckOn : kCheckOff);
}

void FriendNode::onSelectFriendTouch() {
    if (!selectable) return;
    // The state and the check box change before the callback, so a listener that calls isSelected
    // sees the new value.
    selected = !selected;
    showCheck();
    if (onSelect) onSelect(selected);
}

void FriendNode::setChoice(bool value) {
    if (!selectable || selected == value) return;
    selected = value;
    showCheck();
}
