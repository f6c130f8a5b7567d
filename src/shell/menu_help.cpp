/*
 * Builds the modal help panel and moves between its pages. init() stacks a dimmer, the card, a
 * clipper holding one page, and a menu with the arrows and the close button. The arrows go through
 * nextItem() and prevItem(), which check the range and work out the slide, to turnTo(), which
 * swaps the pages. pageIndex and shownPage change together there, so the next turn starts from the
 * page last asked for. Once hide() sets closing, page turns are refused while the panel fades.
 */
#include "shell/menu_help.h"

#include "board_view/target_item.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/layer_color.h"
#include "engine/menu/menu.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/sprite.h"
#include "shell/controls_card.h"
#include "shell/menu_help_item.h"
#include "widgets/game_custom_button.h"

using engine::Vec2;

namespace {

constexpr float kClipInset = 120;  // the pages are shown inside the card less this on each side
constexpr float kArrowMargin = 50;

engine::Sprite* picture(const char* file, bool mirrored = false) {
    engine::Sprite* s = engine::Sprite::create(file);
    // A picture that fails to load becomes an empty sprite, so the button still gets a node and
    // the flip below has an object to work on.
    if (!s) s = engine::Sprite::create();
    s->setFlippedX(mirrored);
    return s;
}

GameCustomButton* button(engine::Node* normal, engine::Node* selected, const std::function<void()>& fn) {
    return GameCustomButton::create(
        normal, selected, [fn](engine::Ref*) { fn(); }, nullptr, nullptr, 1.0f, false);
}

}  // namespace

// The size becomes an int before the subtraction, so a short table gives a negative index instead
// of a huge unsigned one. With 12 goals the last item page is 10 and the controls card is 11.
int MenuHelp::lastPageIndex() { return int(TargetItem::bagTarget.size()) - 2; }

engine::Node* MenuHelp::createPage(int index) {
    if (index == controlsPageIndex()) return ControlsCard::create();
    return MenuHelpItem::create(index);
}

// The cast gives null for the controls card, and also when no page is shown.
MenuHelpItem* MenuHelp::getCurrentPage() const { return dynamic_cast<MenuHelpItem*>(shownPage); }

MenuHelp* MenuHelp::create() {
    auto* panel = new MenuHelp();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MenuHelp::init() {
    if (!Layout::init()) return false;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float W = size.width, H = size.height;
    setContentSize(size);
    setTouchEnabled(true);  // modal: the settings below take no touches
    // Lets the fade in hide() reach the children; the clipper repeats the setting to pass it on to
    // the pages.
    setCascadeOpacityEnabled(true);

    dimmer = engine::LayerColor::create({0, 0, 0, 0}, W, H);
    addChild(dimmer);
    dimmer->runAction(engine::FadeTo::create(FADE_TIME, 204));

    const Vec2 B(W / 2, H / 2);
    // Without the card picture, the whole visible area stands in for it when the clipper and close
    // button are placed.
    engine::Size S(W, H);
    background = engine::Sprite::create("textures/guide/background.png");
    if (background) {
        background->setScale(1.4f);
        background->setPosition(B);
        addChild(background);
        // Read after scaling, so S is the card's size as drawn.
        S = background->getBoundingBox().size;
    }

    // A card 1000 wide centred on x = 640 gives a region from 260 to 1020: 120 less on each side.
    clipper = engine::ClippingRectangleNode::create(
        engine::Rect(B.x - S.width / 2 + kClipInset, B.y - S.height / 2, S.width - 2 * kClipInset, S.height));
    clipper->setContentSize(size);
    clipper->setCascadeOpacityEnabled(true);
    addChild(clipper);
    pageIndex = 1;
    shownPage = createPage(pageIndex);
    if (shownPage) {
        shownPage->setPosition(W / 2, H / 2);
        clipper->addChild(shownPage);
    }

    engine::Sprite* blankNormal = engine::Sprite::create();
    engine::Sprite* blankSelected = engine::Sprite::create();
    // An empty button as large as the panel, whose press does nothing.
    swallower = button(blankNormal, blankSelected, [] {});
    swallower->setContentSize(size);
    swallower->setPosition(W / 2, H / 2);

    nextButton = button(picture("textures/guide/next.png"), picture("textures/guide/next.png"),
                        [this] { nextItem(); });
    const float arrowWidth = nextButton->getContentSize().width;
    nextButton->setPosition(W - arrowWidth / 2 - kArrowMargin, B.y);
    prevButton = button(picture("textures/guide/next.png", true), picture("textures/guide/next.png", true),
                        [this] { prevItem(); });
    prevButton->setPosition(arrowWidth / 2 + kArrowMargin, B.y);
    closeButton =
        button(picture("textures/guide/close.png"), picture("textures/guide/close.png"), [this] { hide(); });
    closeButton->setPosition(B + Vec2(S.width / 2, S.height / 2) - Vec2(80, 0));

    engine::Menu* menu = engine::Menu::create(swallower, nextButton, prevButton, closeButton);
    menu->setPosition(0, 0);
    addChild(menu);
    return true;
}

// A centred node moves by half the growth: from 1280 to 1480 wide, shift.x is 100.
void MenuHelp::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    // The card and its pages keep to the centre, the arrows to the sides.
    const Vec2 shift((newSize.width - oldSize.width) / 2, (newSize.height - oldSize.height) / 2);
    setContentSize(newSize);
    dimmer->setContentSize(newSize);
    if (background) background->setPosition(background->getPosition() + shift);
    engine::Rect region = clipper->getClippingRegion();
    region.origin = region.origin + shift;
    clipper->setClippingRegion(region);
    clipper->setContentSize(newSize);
    // Goes through the clipper's children, not just shownPage, because a page sliding out is still
    // among them.
    for (engine::Node* page : clipper->getChildren()) page->setPosition(page->getPosition() + shift);
    swallower->setContentSize(newSize);
    swallower->setPosition(newSize.width / 2, newSize.height / 2);
    const float arrowWidth = nextButton->getContentSize().width;
    nextButton->setPosition(newSize.width - arrowWidth / 2 - kArrowMargin,
                            nextButton->getPositionY() + shift.y);
    prevButton->setPosition(arrowWidth / 2 + kArrowMargin, prevButton->getPositionY() + shift.y);
    closeButton->setPosition(closeButton->getPosition() + shift);
    Layout::onVisibleSizeChanged(oldSize, newSize);
}

// Both pages move by the same dx in the same time, so they travel as one strip. The old page's
// height on screen is read first and given to the new one.
void MenuHelp::turnTo(int newIndex, float dx, float startX) {
    const float y = shownPage ? shownPage->getPositionY() : getContentSize().height / 2;
    if (shownPage)
        shownPage->runAction(engine::Sequence::create(engine::MoveBy::create(SLIDE_TIME, Vec2(dx, 0)),
                                                      engine::RemoveSelf::create()));
    engine::Node* page = createPage(newIndex);
    pageIndex = newIndex;
    shownPage = page;  // the turned-away page is never moved again
    if (!page) return;
    page->setPosition(startX, y);
    clipper->addChild(page);
    page->runAction(engine::MoveBy::create(SLIDE_TIME, Vec2(dx, 0)));
}

void MenuHelp::nextItem() {
    if (closing || pageIndex >= controlsPageIndex()) return;
    const float W = getContentSize().width;
    const float w = shownPage ? shownPage->getContentSize().width : 0;
    // With W = 1280 and w = 600, the old centre goes from 640 to -300, and the new one starts at
    // 1580 and moves by -940 to 640. The w terms cancel, so the new page ends centred whatever the
    // width.
    turnTo(pageIndex + 1, -W / 2 - w / 2, W + w / 2);
}

void MenuHelp::prevItem() {
    if (closing || pageIndex <= 1) return;
    const float W = getContentSize().width;
    const float w = shownPage ? shownPage->getContentSize().width : 0;
    // The mirror of nextItem(): with the same sizes, the new page starts at -300 and moves by 940
    // to 640.
    turnTo(pageIndex - 1, W / 2 + w / 2, -w / 2);
}

void MenuHelp::hide() {
    if (closing) return;
    // Set before the fade starts, so a second press cannot queue another removal and isClosing()
    // is true at once.
    closing = true;
    runAction(engine::Sequence::create(engine::FadeOut::create(FADE_TIME), engine::RemoveSelf::create()));
}
