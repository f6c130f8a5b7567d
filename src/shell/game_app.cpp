#include "shell/game_app.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/user_store.h"
#include "host/ads_manager.h"
#include "host/game_sharing.h"
#include "model/game_config.h"
#include "play/invite_friends_node.h"
#include "play/menu_node.h"
#include "play/play_screen.h"
#include "play/popup_nolife.h"
#include "progress/lives_clock.h"
#include "progress/name.h"
#include "progress/time_helper.h"
#include "shell/controls_panel.h"
#include "shell/menu_screen.h"
#include "shell/mode_screen.h"
#include "shell/records_keeper.h"
#include "shell/saves_start.h"
#include "widgets/scene_flow.h"

namespace {

constexpr float kDesignWidth = 1000;
constexpr float kDesignHeight = 1800;
constexpr double kFrameInterval = 1.0 / 60;

// The ways back to the menu and to the pop-up for the play scene and the
// panels below the shell. (A running game pauses itself on the background
// event through its own lifecycle listener.)
void installSceneFlow() {
    SceneFlow::setMainMenuFactory([] { return MenuScreen::createScene(); });
    SceneFlow::setInvitePanelOpener([](engine::Node* parent) {
        AdsManager::showAds(false);
        InviteFriendsNode* panel = InviteFriendsNode::create([] { AdsManager::showAds(true); });
        if (!panel) return;
        const engine::Size s = parent->getContentSize();
        panel->setPosition(s.width / 2, s.height / 2);
        parent->addChild(panel);
    });
    PlayScreen::noLifePopUp = []() -> engine::Node* { return PopUpNolife::create(); };
    MenuNode::controlsPanel = []() -> engine::Node* { return ControlsPanel::create(); };
}

// The switches and the best score, so that every persisted value is in
// memory before the first scene (the lives come with the saves).
void loadSettings() {
    engine::UserStore& store = engine::UserStore::getInstance();
    GameConfig::IS_MUSIC = store.getBoolForKey(Name::MUSIC, true);
    GameConfig::IS_SOUND = store.getBoolForKey(Name::SOUND, true);
    GameConfig::best = store.getIntegerForKey(Name::BEST, 0);
}

// A scene that runs the lives clock is on screen.
bool clockSceneRunning() { return MenuScreen::findRunning() || PlayScreen::findRunning(); }

}  // namespace

engine::GLContextAttrs GameApp::initGLContextAttrs() { return {8, 8, 8, 8, 24, 8}; }

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* d = engine::Director::getInstance();
    // The window (or the phone's view) exists already: the platform layer made it.
    d->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
    d->setAnimationInterval(kFrameInterval);
    openSaves();  // already open on the desktop: the program opens them before the window's first scene
    loadSettings();
    installSceneFlow();
    RecordsKeeper::install();
    engine::Scene* menu = MenuScreen::createScene();
    if (d->getRunningScene())
        d->replaceScene(menu);
    else
        d->runWithScene(menu);
    GameSharing::initGameSharing();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director* d = engine::Director::getInstance();
    if (clockSceneRunning()) LivesClock::saveOnClose(TimeHelper::create());
    d->stopAnimation();
}

void GameApp::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

void GameApp::runModeScene() { engine::Director::getInstance()->replaceScene(ModeScreen::createScene()); }
