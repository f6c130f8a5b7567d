#include "shell/menu_screen.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "audio/audio_start.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "host/ads_manager.h"
#include "host/analytics_event.h"
#include "host/google_analytics_manager.h"
#include "model/game_config.h"
#include "play/invite_friends_node.h"
#include "play/play_screen.h"
#include "play/popup_nolife.h"
#include "progress/lives_clock.h"
#include "progress/lives_text.h"
#include "progress/time_helper.h"
#include "shell/game_start.h"
#include "shell/menu_help.h"
#include "shell/menu_prefetch.h"
#include "shell/menu_setting.h"
#include "shell/mode_screen.h"
#include "shell/options_panel.h"
#include "shell/sound_notice.h"
#include "shell/sound_view_panel.h"
#include "widgets/effect_button.h"
#include "widgets/scene_flow.h"

namespace {
const engine::Color4B kGreenOutline{0, 171, 64, 255};
constexpr float RAYS_FROM_TOP = 0.23f;  // the background's rays spread from this far down its height

// The open panel drawn on top at or below node: children are searched from
// the last drawn, and inside a panel first (the help pages and the options
// sit in the settings panel, an invite panel on the no-life pop-up). Returns how to
// close it, or an empty function. Panels already on their way out do not count.
std::function<void()> topmostPanel(engine::Node* node) {
    node->sortAllChildren();
    const std::vector<engine::Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        if (!child->isVisible()) continue;
        if (auto* settings = dynamic_cast<MenuSetting*>(child); settings && !settings->isShown()) continue;
        if (auto inner = topmostPanel(child)) return inner;
        if (auto* help = dynamic_cast<MenuHelp*>(child); help && !help->isClosing())
            return [help] { help->hide(); };
        if (auto* options = dynamic_cast<OptionsPanel*>(child); options && !options->isClosing())
            return [options] { options->close(); };
        if (auto* soundView = dynamic_cast<SoundViewPanel*>(child); soundView && !soundView->isClosing())
            return [soundView] { soundView->close(); };
        if (auto* settings = dynamic_cast<MenuSetting*>(child)) return [settings] { settings->hide(); };
        if (auto* popUp = dynamic_cast<PopUpNolife*>(child); popUp && !popUp->isClosing())
            return [popUp] { popUp->close(); };
        if (auto* invite = dynamic_cast<InviteFriendsNode*>(child); invite && !invite->isClosing())
            return [invite] { invite->close(); };
    }
    return {};
}
}  // namespace

// If the layer cannot be made the scene is still returned, just empty, and findRunning() then
// gives null for it.
engine::Scene* MenuScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MenuScreen* layer = create()) scene->addChild(layer, 0, LAYER_NAME);
    return scene;
}

MenuScreen* MenuScreen::create() {
    auto* layer = new MenuScreen();
    // A failed init() is deleted directly because the layer is not yet in the autorelease pool.
    // init() can fail only before timeHelper is set, so the destructor then has nothing to save or
    // release.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MenuScreen* MenuScreen::findRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MenuScreen*>(scene->getChildByName(LAYER_NAME)) : nullptr;
}

MenuScreen::~MenuScreen() {
    if (timeHelper) {
        if (saveOnExit) LivesClock::saveOnClose(timeHelper);
        timeHelper->release();
    }
}

bool MenuScreen::init() {
    GoogleAnalyticsManager::sendScreenName(AnalyticsEvent::SCREEN_MENU);
    AdsManager::showAds(true);
    if (!Layer::init()) return false;

    timeHelper = TimeHelper::create();
    timeHelper->retain();
    LivesClock::catchUpForMenu(timeHelper);
    schedule([this](float) { LivesClock::tick(timeHelper); }, LivesClock::MENU_TICK_KEY);
    // The menu's own schedules say when they next change something, so a
    // still menu is not stepped every frame.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->setDue(LivesClock::MENU_TICK_KEY, this,
                      [this] { return LivesClock::secondsToNextTick(timeHelper); });

    // The audio and the hidden settings panel are made ready once the first
    // frame is out: preloading every effect and decoding the panel's board
    // would otherwise hold the menu's first picture back.
    const unsigned long builtAt = engine::Director::getInstance()->getTotalFrames();
    schedule(
        [this, builtAt](float) {
            if (engine::Director::getInstance()->getTotalFrames() == builtAt) return;  // not drawn yet
            unschedule(AFTER_FIRST_FRAME_KEY);
            startMenuAudio();
            SoundNotice::showIfSilent(this);  // the audio start above has tried the device
            if (settingPanel) settingPanel->buildContent();
        },
        AFTER_FIRST_FRAME_KEY);

    collectMenuPictures();
    background = engine::Sprite::create("textures/menu/background.png");
    if (background) {
        // It covers the screen with opaque pixels: copied, not blended.
        background->setBlendFunc(engine::BlendFunc::DISABLE);
        addChild(background);
    }
    title = engine::Sprite::create("textures/menu/title.png");
    if (title) addChild(title);

    settingPanel = MenuSetting::create();
    buildButtons();
    if (settingPanel) addChild(settingPanel);  // drawn above everything
    placeNodes();
    setKeyboardEnabled(true);
    return true;
}

void MenuScreen::placeNodes() {
    const engine::Size size = getContentSize();
    if (background) {
        const engine::Size t = background->getContentSize();
        if (t.width > 0 && t.height > 0)
            background->setScale(std::max(size.width / t.width, size.height / t.height));
        // Cropped on a wide window, the picture is moved (still covering the
        // screen) so that its rays spread from behind the title.
        const float h = t.height * background->getScale();
        const float raysY = size.height / 2 + (0.5f - RAYS_FROM_TOP) * h;  // where centring puts them
        const float slack = std::max(0.0f, (h - size.height) / 2);
        const float shift = std::clamp(TITLE_CENTRE_Y * size.height - raysY, -slack, slack);
        background->setPosition(size.width / 2, size.height / 2 + shift);
    }
    // The title keeps its size in design units (the whole height always
    // shows) and shrinks only where the window is too narrow for it.
    if (title) {
        const float w = title->getContentSize().width;
        title->setScale(w > 0 ? std::min(1.0f, (size.width - 2 * EDGE_MARGIN) / w) : 1.0f);
        title->setPosition(size.width / 2, TITLE_CENTRE_Y * size.height);
    }
    // Play at 0.8 of the width, moved in where a narrow window would cut it;
    // Modes under it.
    if (playButton) {
        const engine::Size s = playButton->getContentSize();
        const float x = std::max(s.width / 2 + EDGE_MARGIN,
                                 std::min(0.8f * size.width, size.width - s.width / 2 - EDGE_MARGIN));
        playButton->setPosition(x, 0.65f * size.height);
        if (modesButton) {
            const float h = modesButton->getContentSize().height;
            modesButton->setPosition(x, playButton->getPositionY() - s.height / 2 - BUTTON_GAP - h / 2);
        }
    }
    if (settingButton) {
        const engine::Size s = settingButton->getContentSize();
        settingButton->setPosition(s.width / 2, s.height / 2);
    }
    if (inviteButton) {
        const engine::Size s = inviteButton->getContentSize();
        inviteButton->setPosition(size.width - s.width / 2, s.height / 2);
    }
}

void MenuScreen::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    Layer::onVisibleSizeChanged(oldSize, newSize);  // the layer and its panels take the new size
    placeNodes();
}

void MenuScreen::buildButtons() {
    playButton = EffectButton::create("textures/menu/button_play.png", true, [this] { play(); });
    if (playButton) addChild(playButton);
    modesButton = EffectButton::create("textures/menu/button_modes.png", true, [this] { openModes(); });
    if (modesButton) addChild(modesButton);
    settingButton = EffectButton::create("textures/menu/icon_setting_menu.png", true, [this] {
        if (settingPanel) settingPanel->show();
    });
    inviteButton = EffectButton::create("textures/menu/invite_menu.png", true, [this] { invite(); });

    // The labels sit on the invite button's picture, which has room for them.
    engine::Node* labelHolder = inviteButton ? static_cast<engine::Node*>(inviteButton) : this;
    lifeLabel = engine::Label::createWithTTF(LivesText::lives(), "fonts/GROBOLD.TTF", 40);
    lifeLabel->setPosition(290, 82);
    labelHolder->addChild(lifeLabel);
    lifeLabel->schedule([this](float) { lifeLabel->setString(LivesText::lives()); }, LIFE_KEY);
    // The labels show what the tick and the other work of a step change.
    constexpr float never = std::numeric_limits<float>::infinity();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->setDue(LIFE_KEY, lifeLabel, [] { return never; });

    timeLabel = engine::Label::createWithTTF("0:00", "fonts/COOKIES.TTF", 50);
    timeLabel->setTextColor({255, 255, 255, 255});
    timeLabel->enableOutline(kGreenOutline, 8);
    timeLabel->setAnchorPoint({1, 0.5f});
    const float inviteWidth = inviteButton ? inviteButton->getContentSize().width : 0;
    timeLabel->setPosition(inviteWidth - 5, 190);
    labelHolder->addChild(timeLabel);
    auto refreshTime = [this](float) {
        timeLabel->setString(LivesText::countdown(CountdownPlace::MainMenu, timeLabel->getString()));
    };
    refreshTime(0);  // right from the first frame
    timeLabel->schedule(refreshTime, TIME_KEY);
    scheduler->setDue(TIME_KEY, timeLabel, [] { return never; });

    if (settingButton) addChild(settingButton);
    if (inviteButton) addChild(inviteButton);
}

void MenuScreen::play() {
    if (playPressed || leaving) return;
    if (!GameStart::start(this, timeHelper, LivesClock::MENU_TICK_KEY, PlayScreen::SHOWER)) return;
    playPressed = true;
    leaving = true;
    saveOnExit = false;
    GoogleAnalyticsManager::sendEvent(AnalyticsEvent::USER_CATEGORY, AnalyticsEvent::USER_ACTION_PLAY,
                                      AnalyticsEvent::USER_LABEL_NEW_GAME, 1);
    GoogleAnalyticsManager::sendScreenName(AnalyticsEvent::SCREEN_PLAY);
}

void MenuScreen::openModes() {
    if (leaving) return;
    leaving = true;
    // The mode scene carries on with this menu's stopwatch; the menu saves
    // the clock as it goes, as on any scene switch.
    engine::Director::getInstance()->replaceScene(ModeScreen::createScene());
}

void MenuScreen::invite() { SceneFlow::openInvitePanel(this); }

bool MenuScreen::closeTopmostPanel() {
    const std::function<void()> close = topmostPanel(this);
    if (!close) return false;
    close();
    return true;
}

bool MenuScreen::hasOpenPanel() const { return bool(topmostPanel(const_cast<MenuScreen*>(this))); }

void MenuScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_ENTER || key == engine::KeyCode::KEY_SPACE) {
        if (!hasOpenPanel()) play();
        return;
    }
    if (key != engine::KeyCode::KEY_ESCAPE && key != engine::KeyCode::KEY_BACKSPACE) return;
    if (closeTopmostPanel()) return;
    // Saved now as well as when the scene goes: a phone may end the process
    // before the scene is destroyed.
    if (saveOnExit && timeHelper) LivesClock::saveOnClose(timeHelper);
    engine::Director::getInstance()->end();
}
