/*
 * Shows messages through a single node that is moved into whichever scene is running. Each call to
 * toast attaches the node if needed, lays out panel and text, then restarts one action sequence
 * that ends by detaching it. The showing flag is set there and cleared by the sequence or by
 * cleanup, whichever comes first.
 */
#include "widgets/toast.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/scale9_sprite.h"
#include "engine/ui/text.h"

namespace {
const char* const kName = "toast";
const char* const kFont = "fonts/Marker Felt.ttf";
const char* const kPanel = "textures/toast.png";
constexpr float kFontSize = 50;
constexpr int kZOrder = 100;
constexpr float kPopDuration = 0.5f;  // seconds, in and out each
constexpr float kStay = 1.5f;         // seconds between
}  // namespace

Toast* Toast::getInstance() {
    // The lambda runs once. The reference from new is kept, so leaving a scene does not free the
    // object.
    static Toast* instance = [] {
        auto* t = new Toast();
        t->init();
        return t;  // our reference is never given up
    }();
    return instance;
}

bool Toast::init() {
    if (!Node::init()) return false;
    setName(kName);

    background = engine::Scale9Sprite::create(kPanel, engine::Rect(40, 40, 40, 40));
    // Later code uses the background without a null check, so there must always be one.
    if (!background) background = engine::Scale9Sprite::create();  // drawn empty without its texture
    addChild(background);

    text = engine::ui::Text::create();
    text->setFontName(kFont);
    text->setFontSize(kFontSize);
    text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    text->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    text->setTextColor(engine::Color4B(185, 36, 71, 255));
    // Lets the text box keep the panel's size given in toast, so that the centred alignment works
    // across the whole panel.
    text->ignoreContentAdaptWithSize(false);
    addChild(text);
    return true;
}

void Toast::toast(const std::string& message, const engine::Vec2& position, const engine::Size& size) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // A toast already in this scene stays attached and is only refilled below.
    if (!scene->getChildByName(kName)) {
        // Still held by a scene that has been replaced: move over.
        if (getParent()) removeFromParentAndCleanup(true);
        scene->addChild(this, kZOrder);
    }

    background->setContentSize(size);
    setContentSize(background->getContentSize());
    text->setString(message);
    setPosition(position);
    text->setContentSize(getContentSize());
    text->setPosition(getContentSize().width / 2 - text->getContentSize().width / 2,
                      getContentSize().height / 2 - text->getContentSize().height / 2);

    // Set after the possible removal above, because that removal runs cleanup, which clears the
    // flag.
    showing = true;
    // Without this the previous sequence would go on and remove the node in the middle of the new
    // message.
    stopAllActions();
    // Undoes an earlier disable, whose far-off position has already been replaced above.
    setVisible(true);
    setScale(0);
    // The times add up to 0.5 + 1.5 + 0.5 = 2.5 seconds. The flag is cleared before the node
    // removes itself, as the last step.
    runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(kPopDuration, 1)),
                                       engine::DelayTime::create(kStay),
                                       engine::EaseBackIn::create(engine::ScaleTo::create(kPopDuration, 0)),
                                       engine::CallFunc::create([this] { showing = false; }),
                                       engine::RemoveSelf::create(true)));
}

void Toast::disable() {
    // Hides the node without stopping its sequence, which still clears the flag and detaches it.
    setVisible(false);
    setPosition(-10000, 10000);
}

void Toast::cleanup() {
    // Taken down with its scene: the animation that would clear the flag is gone.
    Node::cleanup();
    showing = false;
}
