/*
 * Offers three game modes and a way home, and keeps the lives countdown ticking meanwhile. The
 * layer shares the main menu's stopwatch if that menu is running when init() is called, and
 * otherwise makes its own. Both ways out, startGame() and backToMenu(), set gameStarted so that
 * further presses do nothing, and clear saveOnExit so that the destructor leaves the clock alone.
 * If leaving fails, the layer stays usable and goes on ticking.
 */
#include "shell/mode_screen.h"

#include <functional>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/menu/menu.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "play/play_screen.h"
#include "progress/lives_clock.h"
#include "progress/time_helper.h"
#include "shell/game_start.h"
#include "shell/menu_screen.h"
#include "widgets/game_custom_button.h"
#include "widgets/scene_flow.h"

namespace {

// Gives null when a picture cannot be made. The screen then goes without that button, so users of
// the result have to check it.
GameCustomButton* modeButton(const char* file, const std::function<void()>& onActivate) {
    engine::Sprite* normal = engine::Sprite::create(file);
    engine::Sprite* selected = engine::Sprite::create(file);
    if (!normal || !selected) return nullptr;
    return GameCustomButton::create(
        normal, selected, [onActivate](engine::Ref*) { onActivate(); }, nullptr, nullptr, 1.0f, false);
}

// A missing node counts as height 0, which lets the column be worked out without it.
float heightOf(const engine::Node* n) { return n ? n->getBoundingBox().size.height : 0; }

}  // namespace

engine::Scene* ModeScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // The name is what findRunning() searches for. If the layer cannot be made, the caller still
    // gets a scene, but an empty one.
    if (ModeScreen* layer = create()) scene->addChild(layer, 0, LAYER_NAME);
    return scene;
}

ModeScreen* ModeScreen::create() {
    auto* layer = new ModeScreen();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ModeScreen* ModeScreen::findRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<ModeScreen*>(scene->getChildByName(LAYER_NAME)) : nullptr;
}

ModeScreen::~ModeScreen() {
    // Still null if the base init() failed, as the stopwatch is set after that step.
    if (timeHelper) {
        if (saveOnExit) LivesClock::saveOnClose(timeHelper);
        timeHelper->release();
    }
}

bool ModeScreen::init() {
    if (!Layer::init()) return false;
    // The scene it replaces runs the lives clock already (the main menu):
    // the countdown carries on with that stopwatch. Built alone, it catches
    // up from the store as the menu does.
    MenuScreen* mainMenu = MenuScreen::findRunning();
    if (mainMenu && mainMenu->getTimeHelper()) {
        timeHelper = mainMenu->getTimeHelper();
        // Keeps the stopwatch alive once the menu lets go of it; the destructor gives this hold
        // back.
        timeHelper->retain();
    } else {
        timeHelper = TimeHelper::create();
        timeHelper->retain();
        LivesClock::catchUpForMenu(timeHelper);
    }
    LivesClock::tick(timeHelper);  // the countdown is current before the replaced scene saves it
    // Scheduled under a key so that backToMenu() can stop it by name and GameStart can be given
    // the same key.
    schedule([this](float) { LivesClock::tick(timeHelper); }, LivesClock::MENU_TICK_KEY);
    background = engine::Scale9Sprite::create("textures/mode/background.png");
    if (background) {
        background->setInsets(40, 40, 40, 40);
        background->setAnchorPoint({0.5f, 0.5f});
        addChild(background);
    }
    title = engine::Sprite::create("textures/mode/image1.png");
    if (title) addChild(title);

    classicButton =
        modeButton("textures/mode/button_classic.png", [this] { startGame(PlayScreen::CLASSIC); });
    timeButton = modeButton("textures/mode/button_time.png", [this] { startGame(PlayScreen::TIME); });
    showerButton = modeButton("textures/mode/button_shower.png", [this] { startGame(PlayScreen::SHOWER); });
    homeButton = modeButton("textures/new ui/button_menu.png", [this] { backToMenu(); });
    std::vector<engine::MenuItem*> items;
    // Leaves out buttons whose pictures were missing, so the menu gets no null items.
    for (GameCustomButton* b : {classicButton, timeButton, showerButton, homeButton})
        if (b) items.push_back(b);
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu);
    placeNodes();
    setKeyboardEnabled(true);
    return true;
}

void ModeScreen::backToMenu() {
    if (gameStarted) return;
    // The menu's catch-up measures the time away from the stamp saved here.
    LivesClock::saveOnClose(timeHelper);
    // No tick may move the stopwatch after the save above.
    unschedule(LivesClock::MENU_TICK_KEY);
    // Cleared before the change of scene, so that the layer's destruction cannot save a second
    // time.
    saveOnExit = false;
    if (SceneFlow::goToMainMenu()) {
        // Set for the way home too: it bars startGame() and a second backToMenu() while the scenes
        // change.
        gameStarted = true;
        return;
    }
    saveOnExit = true;  // no menu to go to (a scene built alone): stay as it was
    schedule([this](float) { LivesClock::tick(timeHelper); }, LivesClock::MENU_TICK_KEY);
}

void ModeScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_ESCAPE || key == engine::KeyCode::KEY_BACKSPACE) backToMenu();
}

void ModeScreen::startGame(int mode) {
    if (gameStarted) return;
    // The flags are left as they were when no game starts, so the player can press again. The mode
    // is cast without a range check, so callers must pass a PlayScreen::Mode value.
    if (!GameStart::start(this, timeHelper, LivesClock::MENU_TICK_KEY, static_cast<PlayScreen::Mode>(mode)))
        return;
    gameStarted = true;
    saveOnExit = false;
}

// With cy = 960, buttons 200 high and a title 100 high, the time button's centre is at 860, shower
// at 860 - 100 - 40 - 100 = 620 and classic at 960 + 40 + 100 = 1100. The title comes to 1100 +
// 100 + 80 + 50 = 1330.
void ModeScreen::placeNodes() {
    const engine::Size size = getContentSize();
    const float cx = size.width / 2, cy = size.height / 2;
    if (background) {
        background->setContentSize(size);
        background->setPosition(cx, cy);
    }
    // A column: the time button's top edge on the centre line.
    const float timeY = cy - heightOf(timeButton) / 2;
    if (timeButton) timeButton->setPosition(cx, timeY);
    const float showerY = timeY - heightOf(timeButton) / 2 - BUTTON_GAP - heightOf(showerButton) / 2;
    if (showerButton) showerButton->setPosition(cx, showerY);
    const float classicY = cy + BUTTON_GAP + heightOf(classicButton) / 2;
    if (classicButton) classicButton->setPosition(cx, classicY);
    if (title)
        title->setPosition(cx, classicY + heightOf(classicButton) / 2 + TITLE_GAP + heightOf(title) / 2);
    if (homeButton) {
        const engine::Size s = homeButton->getContentSize();
        // Leaves a margin of 20 units to the left and lower edges of the screen.
        homeButton->setPosition(s.width / 2 + 20, s.height / 2 + 20);
    }
}

void ModeScreen::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    // The base class goes first, because placeNodes() reads the content size and this class does
    // not set it itself.
    Layer::onVisibleSizeChanged(oldSize, newSize);
    placeNodes();
}
