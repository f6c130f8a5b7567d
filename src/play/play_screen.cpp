// The play layer: set-up of the display, the board and its wiring, the
// per-frame driver, the end of the game, leaving and destruction.

#include "play/play_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "board_view/target_board.h"
#include "engine/actions/actions.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "host/ads_manager.h"
#include "host/game_sharing.h"
#include "model/game_config.h"
#include "model/row_up.h"
#include "play/ad_pacing.h"
#include "play/game_over_panel.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play/play_effects.h"
#include "play/play_guide.h"
#include "play/play_hud.h"
#include "play/play_nodes.h"
#include "play/play_tray.h"
#include "play/popup_nolife.h"
#include "progress/lives_clock.h"
#include "progress/time_helper.h"
#include "widgets/my_button.h"
#include "widgets/picture_prefetch.h"
#include "widgets/scene_flow.h"
#include "widgets/toast.h"
#include "widgets/tracking_menu.h"

using engine::Vec2;

std::function<engine::Node*()> PlayScreen::noLifePopUp;

namespace {

constexpr int ROWS = 20;
constexpr int COLS = 10;

}  // namespace

// The name must be set here: findRunning looks the layer up by it among the scene's children, and
// a layer made by create alone has none.
engine::Scene* PlayScreen::createScene(Mode mode) {
    engine::Scene* scene = engine::Scene::create();
    PlayScreen* layer = PlayScreen::create(mode);
    layer->setName(LAYER_NAME);
    scene->addChild(layer);
    return scene;
}

PlayScreen* PlayScreen::create(Mode mode) {
    auto* layer = new PlayScreen(mode);
    layer->initPlay();
    layer->autorelease();
    return layer;
}

PlayScreen* PlayScreen::findRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    return dynamic_cast<PlayScreen*>(scene->getChildByName(LAYER_NAME));
}

// Only TIME mode starts with time on the clock. In the other modes the zero means nothing, because
// drive counts down and scheduleLabels shows the clock in TIME mode alone.
PlayScreen::PlayScreen(Mode m) : mode(m), timeLeftMs(m == TIME ? TIME_MODE_MS : 0) {
    timeLeftExact = timeLeftMs;
}

// Saves the lives clock unless a button already did on leaving; a game that
// had not reached its game-over panel pays its life here.
PlayScreen::~PlayScreen() {
    // leaveScene clears saveOnExit after choosing its own clock, so the stamp it saved is not
    // written a second time from timeHelper.
    if (timeHelper && saveOnExit) LivesClock::saveOnClose(timeHelper);
    // The game-over panel paid for a game that ended; any other way out pays here.
    if (board && !ended) LivesClock::spendLifeOnAbandon();
    // Balances the retain in initPlay; the pointer is still null if set-up stopped before that.
    if (timeHelper) timeHelper->release();
}

// ---------------------------------------------------------------- set-up

bool PlayScreen::initPlay() {
    AdsManager::showAds(false);
    AdPacing::instance().sceneStarted();
    if (!engine::Layer::init()) return false;

    timeHelper = TimeHelper::create();
    timeHelper->retain();
    LivesClock::catchUpForPlay(timeHelper);
    // The guided first game is a shower game: a first classic or time game plays as any other.
    if (mode != SHOWER) GameConfig::IS_FIRST = false;
    startLivesTick();

    buildDisplay();
    buildPanels();
    // Decoded on the cache's worker now, not in the frame the game ends.
    panelPictures = std::make_unique<PicturePrefetch>();
    // Their scaled copies too: the panel draws them at the layer's scale.
    panelPictures->fetch(GameOverPanel::pictures(),
                         engine::Director::getInstance()->getContentScale() * getScale(),
                         GameOverPanel::turnedPictures());
    hud_->placeScoreColumn(targetBoard);
    wireBoard();
    board->generateRowUp();
    scheduleUpdateWithPriority(1);  // after the board view's own update
    setKeyboardEnabled(true);
    buildFirstPiece();
    hud_->measureAndFit(targetBoard, *tray,
                        {effectsPart->doorLeft(), effectsPart->doorRight(), effectsPart->lockIcon()});
    AudioManager::getInstance()->playMusic(MusicName::MUSIC_PLAY, true);
    return true;
}

void PlayScreen::buildDisplay() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const float bw = COLS * GameConfig::BLOCK_WIDTH, bh = ROWS * GameConfig::BLOCK_HEIGHT;
    const float bx = W / 2, by = H - 20 - bh / 2;

    // The HUD and the effects are built in steps among the other parts'
    // nodes: the order of the children decides what is drawn over what.
    createHud(Vec2(bx, by), engine::Size(bw, bh));
    effectsPart = std::make_unique<PlayEffects>(this);
    hud_->buildBackground();

    guide = std::make_unique<PlayGuide>(this);

    hud_->buildRiseMarkers();
    effectsPart->buildUnderBoard(bx, by - bh / 2);
    hud_->buildStopSign(effectsPart->doorLeft());
    effectsPart->buildLock(hud_->stopSign());

    hud_->buildNextFrame();
    buildBoard();
    hud_->setBoard(board);
    hud_->buildLives();
    hud_->buildMascot();

    targetBoard = TargetBoard::create();
    targetBoard->setGoalCallback([this] { effectUnlockItem(); });
    addChild(targetBoard);

    hud_->buildScoreBoard();

    effectsPart->buildEffectLayer(board);

    engine::Sprite* menuImage = play::sprite("textures/new ui/menu.png");
    menuButton = MyButton::create(
        menuImage, play::sprite("textures/new ui/menu.png"), [this](engine::Ref*) { openMenu(); }, nullptr,
        nullptr, 1.0f, true);
    menuButtonMenu = engine::Menu::create(menuButton);
    menuButtonMenu->setPosition(0, 0);
    addChild(menuButtonMenu);

    hud_->buildLabels();

    tray = std::make_unique<PlayTray>(this, board, hud_->nextFrame(), this,
                                      [this](BlockElement* piece) { dealShowerItems(piece); });
    const engine::SkeletonAnimation* jelly = hud_->jelly();
    const engine::Size js = play::skeletonSize(jelly);
    tray->buildMachine(this, [&](const engine::Size& ms) {
        return Vec2(bx + bw / 2 + 0.7f * ms.width / 2 + 10,
                    jelly->getPositionY() + 0.7f * js.height / 2 - 0.7f * ms.height / 2 - 50);
    });

    board->active();
    buildControls();
    hud_->startRefreshes([this] { return board->getScore(); }, [this] { return timeLeftMs; });
}

void PlayScreen::createHud(const Vec2& boardCentre, const engine::Size& boardSize) {
    PlayHud::Hooks hooks;
    hooks.playing = [this] { return !halted && !ended && !(board && board->gameOver); };
    hooks.keepsPlace = [this](const engine::Node* child) {
        return child == menuNode || child == guide->hand() || (gameOverPanel && gameOverPanel->isVeil(child));
    };
    hooks.shifted = [this](const Vec2& by) {
        tray->shiftHome(by);
        stopActionByTag(SHAKE_TAG);  // it would carry its offset into the new place
    };
    hooks.placeEdges = [this] {
        if (gameOverPanel) gameOverPanel->fitVeil();
        // The guide's hand keeps pointing at the button it points at.
        const MyButton* rotate = controls ? controls->button(PlayControls::ROTATE) : nullptr;
        const Vec2 before = rotate ? rotate->getPosition() : Vec2::ZERO;
        placeControls();
        if (rotate) guide->follow(rotate->getPosition() - before);
    };
    hooks.controlHolders = [this] {
        std::vector<engine::Node*> holders;
        if (controls)
            for (int a = 0; a < PlayControls::BUTTONS; ++a)
                if (MyButton* b = controls->button(PlayControls::Action(a)))
                    holders.push_back(b->getParent());
        holders.push_back(menuButtonMenu);
        return holders;
    };
    hud_ = std::make_unique<PlayHud>(this, boardCentre, boardSize, mode == TIME, std::move(hooks));
}

// The centre repeats the 20-unit top margin used for by in buildDisplay. Change both together, or
// the markers, spring and doors no longer line up with the board.
void PlayScreen::buildBoard() {
    const engine::Size size = getContentSize();
    board = BlockBoard::create(ROWS, COLS, this);
    board->setControlTracking(this);
    const float bh = board->getContentSize().height;
    board->setPosition(size.width / 2, size.height - 20 - bh / 2);
    addChild(board);
}

void PlayScreen::buildPanels() {
    const engine::Size size = getContentSize();
    menuNode = MenuNode::create();
    menuNode->setPosition(size.width / 2, -menuNode->getContentSize().height / 2);
    menuNode->onResume = [this] { resumeGame(); };
    addChild(menuNode, 50);

    effectsPart->buildBanners();
}

void PlayScreen::wireBoard() {
    effectsPart->attach(board, hud_.get());
    board->setScoreCallback(
        [this](int points, Vec2 at, TypeScore kind) { effectAddScore(points, at, kind); });
    board->setEffectCallback([this] { effectCallback(); });
    board->setLockOpenCallback([this] { lockOpen(); });
    board->setLockCloseCallback([this] { lockClose(); });
    board->setRowCallback([this](int rows, ScreenPoint at) { effectAddRow(rows, Vec2(at.x, at.y)); });
    board->setSpringCallBack([this] { return springUp(); });
    board->setEnableRowCloneCallback([this](int col) { enableRowClone(col); });
    board->setDisbleRowCloneCallback([this] { disableRowClone(); });
    board->setJellyCallBack([this] { jellyEff(); });
    board->setTargetCallback([this](int score) { updateTarget(score); });
    board->setUnlockCallback([this] { actionUnlockItem(); });
    board->setMapClearCallback([this] { addLifeEffect(); });
}

void PlayScreen::buildFirstPiece() {
    BlockElement* piece = BlockElement::create(this);
    if (GameConfig::IS_FIRST) {
        piece->setType(Element::T, MapPoint::BLOCK);
    } else {
        piece->setType(static_cast<Element::Type>(glimmora::randInt(0, 6)), MapPoint::BLOCK);
        dealShowerItems(piece);
    }
    piece->x = 5;
    piece->y = ROWS - piece->height;
    if (board->ghostPiece()) {
        board->ghostPiece()->x = piece->x;
        board->ghostPiece()->y = piece->y;
    }
    board->setCurrentElement(piece);
    board->addChild(piece, BlockBoard::SPAWN_Z);
    piece->setPosition(-10000, -10000);
    piece->stopAllActions();
    piece->setCascadeOpacityEnabled(true);
    if (GameConfig::IS_FIRST) {
        guide->start();
    } else {
        piece->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1, 100), engine::FadeTo::create(1, 255))));
    }
}

// ---------------------------------------------------------------- model interfaces

MapPoint::Type PlayScreen::randomType() {
    if (mode != SHOWER) return MapPoint::BLOCK;
    // About 4.9 % of the cells become items, with the kind drawn evenly from types 2 to 9. For a
    // piece of four plain cells that makes a chance of about 18 % (1 - 0.951^4) of at least one
    // item.
    if (glimmora::randInt(1, 1000) <= 49) return static_cast<MapPoint::Type>(glimmora::randInt(2, 9));
    return MapPoint::BLOCK;
}

// Shower mode asks randomType for every plain cell of a newly dealt piece
// (not while the guide leads the first game: its pieces stay plain).
void PlayScreen::dealShowerItems(BlockElement* piece) {
    if (mode != SHOWER || !piece || guiding()) return;
    // Works on a copy and hands it back in one call, and only if a cell changed. Cells that
    // already have a special type keep it.
    std::vector<MapPoint> cells = piece->points;
    bool changed = false;
    for (MapPoint& p : cells) {
        if (p.type != MapPoint::BLOCK) continue;
        const MapPoint::Type t = randomType();
        if (t != MapPoint::BLOCK) {
            p.type = t;
            changed = true;
        }
    }
    if (changed) piece->setPoints(cells);
}

// Shower mode asks randomType for every plain cell of the next rising row,
// once per row: a row is known by its address and the rises done so far (a
// freed row's address can come back only after a rise).
void PlayScreen::dealShowerRow() {
    if (mode != SHOWER || guiding() || !board->rowUpBag || board->rowUpBag->empty()) return;
    const RowUp* next = board->rowUpBag->front();
    // drive calls this every frame, so without this check the cells still plain would be drawn
    // again each time: after 60 frames about 95 % of them would be items. showeredRises starts at
    // -1, so the first row always passes. While the guide runs nothing is recorded, and the row
    // waiting when it ends is still dealt.
    if (next == showeredRow && board->risesDone == showeredRises) return;
    showeredRow = next;
    showeredRises = board->risesDone;
    for (DataPoint* cell : next->cells) {
        if (cell && cell->data && cell->data->type == MapPoint::BLOCK) cell->data->type = randomType();
    }
}

// ---------------------------------------------------------------- effects

void PlayScreen::effectAddScore(int points, const Vec2& position, TypeScore kind) {
    effectsPart->effectAddScore(points, position, kind);
}
void PlayScreen::effQuickDown(int col, int row) { effectsPart->effQuickDown(col, row); }
void PlayScreen::effectAddRow(int rows, const Vec2& position) { effectsPart->effectAddRow(rows, position); }
void PlayScreen::lockOpen() { effectsPart->lockOpen(); }
void PlayScreen::lockClose() { effectsPart->lockClose(); }
float PlayScreen::springUp() { return effectsPart->springUp(); }
void PlayScreen::enableRowClone(int col) { effectsPart->enableRowClone(col); }
void PlayScreen::disableRowClone() { effectsPart->disableRowClone(); }
void PlayScreen::jellyEff() { effectsPart->jellyEff(); }
void PlayScreen::addLifeEffect() { effectsPart->addLifeEffect(); }

bool PlayScreen::guiding() const { return GameConfig::IS_FIRST && board->guideState != Board::GUIDE_DONE; }

// ---------------------------------------------------------------- game flow

void PlayScreen::setControlsEnabled(bool on) {
    if (controls) controls->setEnabled(on);
}

void PlayScreen::pauseGame() {
    halted = true;
    hud_->refreshFill();
    setControlsEnabled(false);
    board->setEnable(false);
    AdsManager::showAds(true);
}

void PlayScreen::resumeGame() {
    if (ended) return;
    applyDesktopSettings();
    halted = false;
    setControlsEnabled(true);
    board->setEnable(true);
    AdsManager::showAds(false);
    hud_->refreshFill();
}

// Only locks the input and the board when the board reports its end. The ad, the final score and
// the panel belong to endOfGame, which drive calls when it sees board->gameOver; ended therefore
// stays false here.
void PlayScreen::endGame() {
    setControlsEnabled(false);
    board->setEnable(false);
}

void PlayScreen::updateTarget(int score) { targetBoard->addScore(score); }

void PlayScreen::update(float dt) {
    engine::Layer::update(dt);
    drive(dt);
}

void PlayScreen::drive(float dt) {
    if (halted) return;
    guide->prompt(this);
    hud_->showRiseCount(std::max(0, board->riseCountdown));
    dealShowerRow();
    if (board->gameOver) {
        endOfGame();
        return;
    }
    if (mode == TIME) {
        // The exact remainder is kept, so the clock reaches zero after 120 s at any frame rate.
        timeLeftExact = std::max(0.0, timeLeftExact - double(dt) * 1000.0);
        timeLeftMs = timeLeftExact > 0 ? static_cast<int>(timeLeftExact) : 0;
    }
    // A temporary interval (the speed item) keeps running; its end restores the base.
    if (board->timeStepLeft > 0) {
        board->baseStepInterval = BASE_STEP;
    } else {
        board->changeBaseStep(BASE_STEP);
    }
}

void PlayScreen::endOfGame() {
    if (ended) return;
    ended = true;
    if (AdPacing::instance().adDueAtGameOver()) AdsManager::showFullAds();
    AdsManager::showAds(true);
    AudioManager::getInstance()->playSound(SoundName::GAME_OVER, false);
    halted = true;
    hud_->refreshFill();  // the panel is laid out for the usual layout
    setControlsEnabled(false);
    board->setEnable(false);
    // Points still on their way to the score count: the panel, the best score
    // and the leaderboard all read the same final score.
    board->flushPendingScore();
    hud_->showScore(board->getScore());
    GameSharing::SubmitScore(hud_->shownScore(), 0);
    GameOverPanel::Hooks hooks;
    hooks.noLife = [this] { openNoLifePopUp(this); };
    hooks.replay = [this] {  // the mode just played
        leaveScene(timeHelper, [m = mode] { return createScene(m); });
    };
    hooks.mainMenu = [this] { leaveScene(timeHelper, SceneFlow::createMainMenuScene); };
    gameOverPanel = std::make_unique<GameOverPanel>(this, board->getScore(), std::move(hooks));
    // The panel shows what the game cost: this game's life is spent now.
    LivesClock::spendLifeAtGameOver(timeHelper);
}

// ---------------------------------------------------------------- leaving

void PlayScreen::startLivesTick() {
    schedule([this](float) { LivesClock::tick(timeHelper); }, LivesClock::PLAY_TICK_KEY);
}

bool PlayScreen::leaveScene(TimeHelper* clock, const std::function<engine::Scene*()>& makeTarget) {
    saveOnExit = false;
    LivesClock::saveOnLeave(clock);
    unschedule(LivesClock::PLAY_TICK_KEY);
    engine::Scene* target = makeTarget ? makeTarget() : nullptr;
    if (!target) {
        saveOnExit = true;
        startLivesTick();
        return false;
    }
    engine::Director::getInstance()->replaceScene(target);
    return true;
}

void PlayScreen::newGameFromPause() {
    // The abandoned game pays its life when this layer goes; the new game
    // needs one more after that.
    if (GameConfig::CURRENT_LIFE <= 1) {
        if (GameConfig::CURRENT_LIFE <= 0) LivesClock::hasLifeToStart();  // stores 0
        openNoLifePopUp(menuNode);
        return;
    }
    TimeHelper* clock = TimeHelper::create();                  // autoreleased: released after this frame
    leaveScene(clock, [m = mode] { return createScene(m); });  // the mode just played
}

void PlayScreen::mainMenuFromPause() {
    // Without a main menu installed the game stays paused.
    leaveScene(TimeHelper::create(), SceneFlow::createMainMenuScene);
}

void PlayScreen::openNoLifePopUp(engine::Node* parent) {
    if (!parent) return;
    // The pop-up covers the screen: on a layer drawn smaller it goes to the scene.
    if (getScaleX() < 1 && getParent()) parent = getParent();
    // A maker that has been set replaces the default pop-up entirely; if it returns null, nothing
    // is shown.
    engine::Node* pop = noLifePopUp ? noLifePopUp() : PopUpNolife::create();
    if (pop) parent->addChild(pop, 100);
}

// ---------------------------------------------------------------- lifecycle

void PlayScreen::onEnter() {
    engine::Layer::onEnter();
    hud_->watchTouches();
    if (engine::Application* app = engine::Application::getInstance()) {
        app->addLifecycleListener(lifecycleKey(), [this](bool background) {
            if (background) onBackground();
        });
    }
}

void PlayScreen::onExit() {
    hud_->stopWatchingTouches();
    if (engine::Application* app = engine::Application::getInstance())
        app->removeLifecycleListener(lifecycleKey());
    engine::Layer::onExit();
}

void PlayScreen::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    hud_->followWindow(oldSize, newSize);
}

std::string PlayScreen::lifecycleKey() const {
    char key[48];
    // The address makes the key unique among living layers, so when one play scene replaces
    // another, the leaving layer cannot remove the new one's listener. The text fits easily: 5
    // characters and a 64-bit address of about 18.
    std::snprintf(key, sizeof key, "play:%p", static_cast<const void*>(this));
    return key;
}

void PlayScreen::onBackground() {
    // board->gameOver is tested as well as ended because the board may have finished before drive
    // has run endOfGame; the pause menu must not open in between.
    if (halted || ended || board->gameOver) return;
    openMenu();
}
