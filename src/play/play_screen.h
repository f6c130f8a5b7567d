#pragma once
// The layer on which one game is played: the heads-up display around the
// 20 × 10 board view, the play effects, the unlock presentation and the pause
// and game-over panels, over its parts: the controls (PlayControls: keys and
// buttons become actions), the next-piece tray and machine (PlayTray) and the
// first-game guide (PlayGuide). It is the rules model's ControlTracking and
// PointMaker.
//
// Ownership: the scene owns the layer; the layer owns (as children) the board
// view, the goals panel, the panels, the controls and every HUD node, and
// owns the tray and the guide objects; it retains its lives stopwatch. Main
// thread only.
//
// Frame order inside the engine's step: the board view's update (steps the
// model, spawns, puts the piece on its cell), the controls' hold repeats,
// then this layer's driver (priority 1: game-over check, time-mode clock,
// fall interval), then the keyed label refreshes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/core/layer.h"
#include "model/board.h"
#include "model/control_tracking.h"
#include "model/point_maker.h"
#include "model/type_score.h"

namespace engine {
class Label;
class EventListener;
class LayerColor;
class Menu;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class BlockBoard;
class BlockElement;
class GameCustomButton;
class MenuNode;
class MyButton;
class PlayControls;
class PicturePrefetch;
class PlayGuide;
class PlayTray;
class RowUp;
class TargetBoard;
class TimeHelper;

class PlayScreen : public engine::Layer, public ControlTracking, public PointMaker {
public:
    enum Mode : int { CLASSIC = 1, TIME = 2, SHOWER = 3 };

    // The name of the play layer inside its scene.
    static constexpr const char* LAYER_NAME = "PLAY_SCREEN";
    // Seconds per fall step that the driver keeps on the model.
    static constexpr float BASE_STEP = 0.96666664f;
    // Milliseconds on the time-mode clock at the start.
    static constexpr int TIME_MODE_MS = 120000;
    // The mascot's resting loop between dances.
    static constexpr const char* JELLY_IDLE = "idle";
    // The hard drop's shake of the whole layer.
    static constexpr int SHAKE_TAG = 0x7102;
    // A four-row clear's rumble on a game controller.
    static constexpr float RUMBLE_STRENGTH = 0.8f;
    static constexpr int RUMBLE_MS = 350;

    // A new scene holding a new play layer named LAYER_NAME.
    static engine::Scene* createScene(Mode mode);
    // The layer alone (autoreleased); the set-up result is ignored.
    static PlayScreen* create(Mode mode);
    // The play layer of the running scene, or null.
    static PlayScreen* findRunning();

    // The no-life pop-up's maker; unset, PopUpNolife::create().
    static std::function<engine::Node*()> noLifePopUp;

    ~PlayScreen() override;

    // ---- model interfaces
    bool isUserControlling() override;
    MapPoint::Type randomType() override;

    // ---- game flow
    void pauseGame();
    void resumeGame();
    void endGame();
    void updateTarget(int score);
    void update(float dt) override;  // the per-frame driver
    void onEnter() override;
    void onExit() override;
    // The window was resized: the HUD is laid out for the new visible size.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;
    // The lives countdown under the heart: "14:05", "FULL !", or current
    // while the clock is idle.
    static std::string lifeCountdownText(const std::string& current);
    // Saves the lives stamp from clock, then builds the next scene (the
    // menu's or a new game of this mode) and replaces this one with it: the next
    // scene's catch-up measures from the stamp just saved. False, with the
    // game and its clock left running, when makeTarget gives no scene.
    bool leaveScene(TimeHelper* clock, const std::function<engine::Scene*()>& makeTarget);
    // Pause-panel actions (the panel calls these).
    void newGameFromPause();
    void mainMenuFromPause();

    // ---- controls: each the same action as its button or key (see PlayControls)
    void pressLeft();
    void pressRight();
    void holdLeft(float dt);
    void holdRight(float dt);
    void pressDown();
    void holdDown(float dt);
    void pressRotate();
    void quickDown();
    void openMenu();
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    // The window lost focus or was minimised: a running game pauses.
    void onBackground();

    // ---- effects
    void effectAddScore(int points, const engine::Vec2& position, TypeScore kind);
    void effQuickDown(int col, int row);
    void effectAddRow(int rows, const engine::Vec2& position);
    void lockOpen();
    void lockClose();
    float springUp();
    void enableRowClone(int col);
    void disableRowClone();
    void jellyEff();
    void addLifeEffect();
    void addItemToMenu(MapPoint::Type type) {}
    void effectCallback() {}

    // ---- guide
    void changeStateGuide(Board::GuideState state);

    // ---- next-piece machine and unlock presentation
    void effectUnlockItem();
    void actionUnlockItem();

    // ---- read by tests and tools
    Mode getMode() const { return mode; }
    BlockBoard* getBoard() const { return board; }
    TargetBoard* getTargetBoard() const { return targetBoard; }
    MenuNode* getMenuNode() const { return menuNode; }
    bool isHalted() const { return halted; }
    // Keys on a wide window: the controls have faded and the board with its HUD fills the height.
    bool isFillingHeight() const { return filledHeight; }
    bool isGameOverShown() const { return gameOverPanel != nullptr; }
    engine::Node* getGameOverPanel() const { return gameOverPanel; }
    int getTimeLeftMs() const { return timeLeftMs; }
    int getShownScore() const { return shownScore; }
    engine::Label* getTimeLabel() const { return timeLabel; }
    engine::Label* getScoreLabel() const { return scoreLabel; }
    engine::Label* getLivesLabel() const { return livesLabel; }
    engine::Label* getLifeTimerLabel() const { return lifeTimerLabel; }
    engine::Label* getRiseCounterLabel() const { return riseCounterLabel; }
    engine::Sprite* getHeart() const { return heart; }
    engine::Sprite* getStopSign() const { return stopSign; }
    engine::Sprite* getScoreBoard() const { return scoreBoard; }
    engine::Sprite* getBackground() const { return background; }
    engine::Sprite* getNextFrame() const { return nextFrame; }
    engine::Sprite* getDoorLeft() const { return doorLeft; }
    const std::vector<engine::Sprite*>& getRiseMarkers() const { return riseMarkers; }
    PlayControls* getControls() const { return controls; }
    MyButton* getMenuButton() const { return menuButton; }
    PlayGuide* getGuide() const { return guide.get(); }
    PlayTray* getTray() const { return tray.get(); }
    bool isDoorsOpen() const { return doorsOpen; }
    bool isDoorsMoving() const { return doorsMoving; }
    engine::Node* getReplayButton() const { return replayButton; }
    engine::Node* getOverMenuButton() const { return overMenuButton; }
    engine::Node* getLeaderboardButton() const { return leaderboardButton; }
    engine::Node* getInviteButton() const { return inviteButton; }
    const std::vector<engine::Node*>& getGoalIcons() const { return goalIcons; }

    // How the game-over panel lays out n goal icons: rows of perRow (the
    // last one shorter, each centred), step units apart, drawn at scale.
    struct GoalIconLayout {
        int perRow = 5;
        float step = 80;
        float scale = 1;
    };
    static GoalIconLayout goalIconLayout(int icons);

    // Process-wide ad pacing (shared by every play scene).
    static TimeHelper* adStopwatch;
    static int gameOversSinceAd;

protected:
    explicit PlayScreen(Mode mode);
    bool initPlay();

private:
    // Set-up pieces, in the order they run.
    void buildDisplay();
    void buildBoard();
    void buildControls();
    void buildPanels();
    void wireBoard();
    void buildFirstPiece();
    void placeScoreColumn();
    void scheduleLabels();

    // Layout to the screen's edges, also after a resize.
    void placeBackground();
    void placeVeil();
    // A screen narrower than the HUD shows the layer smaller (see layoutSizeFor).
    void measureHud();
    engine::Size layoutSizeFor(const engine::Size& visible) const;
    void fitToScreen(const engine::Size& visible);
    void layOutFor(const engine::Size& oldVisible, const engine::Size& newVisible);
    void placeControls();
    // Keys on a wide window (play_wide_layout.cpp).
    void noteInput(bool keys);  // a key press (true) or a touch (false) was seen
    void refreshFilledHeight();
    bool wantsFilledHeight(const engine::Size& visible) const;
    float filledScale(const engine::Size& visible) const;
    void fadeControls(bool shown);
    void watchTouches();
    void stopWatchingTouches();
    void placeLifeTimer();
    void placeTimeDisplay();
    // Label texts kept to their pictures' room.
    void setScoreText();
    void setRiseCounterText(int count);

    void startLivesTick();
    void drive(float dt);
    void dealShowerItems(BlockElement* piece);
    void dealShowerRow();
    bool guiding() const;  // the first-game guide is under way
    void openNoLifePopUp(engine::Node* parent);
    std::string lifecycleKey() const;
    void endOfGame();
    void buildGameOverPanel();
    // The files the game-over panel shows besides the goals' own pictures.
    static std::vector<std::string> gameOverPictures();
    void setControlsEnabled(bool on);
    // The stored keys, repeat timing and pace (again after a pause: the
    // pause panel opens the controls panel).
    void applyDesktopSettings();

    // Effects helpers.
    void scorePulse(int points);
    void showBanner(engine::SkeletonAnimation* anim, const std::string& animation, int points, float fontSize,
                    const engine::Color4B& outline, int outlineWidth, float y);
    void openDoors(bool withHint);

    int reachedGoalIndex() const;

    Mode mode;
    BlockBoard* board = nullptr;
    TargetBoard* targetBoard = nullptr;
    MenuNode* menuNode = nullptr;
    TimeHelper* timeHelper = nullptr;  // retained
    bool saveOnExit = true;
    float hudWidth = 0;         // design units the HUD needs across (measured at set-up)
    float hudBottom = 0;        // the lowest HUD picture's bottom edge above the controls, layer units
    bool keysInUse = false;     // a key was pressed since the last touch
    bool filledHeight = false;  // the layout for keys on a wide window is on
    engine::EventListener* touchWatch = nullptr;  // held by the dispatcher while the layer runs
    bool halted = false;
    bool ended = false;  // the end of the game has run
    int timeLeftMs = 0;
    double timeLeftExact = 0;  // milliseconds, unrounded
    int shownScore = 0;
    bool doorsOpen = false;
    bool doorsMoving = false;
    bool lockHintShown = false;
    bool doorsOpening = false;  // an accepted lockOpen has not finished yet
    bool closePending = false;  // a lockClose arrived while the doors were opening

    // HUD nodes (children of the layer).
    engine::Sprite* background = nullptr;
    engine::SkeletonAnimation* jelly = nullptr;
    engine::SkeletonAnimation* comboAnim = nullptr;
    engine::SkeletonAnimation* quickAnim = nullptr;
    engine::Sprite* scoreBoard = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* livesLabel = nullptr;
    engine::Label* lifeTimerLabel = nullptr;
    engine::Label* riseCounterLabel = nullptr;
    engine::Node* riseCounterHolder = nullptr;  // child of stopSign, parent of riseCounterLabel
    engine::Label* timeLabel = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Sprite* stopSign = nullptr;
    engine::Sprite* lockIcon = nullptr;
    engine::Sprite* notice = nullptr;
    engine::Sprite* doorLeft = nullptr;
    engine::Sprite* doorRight = nullptr;
    engine::Sprite* popup = nullptr;
    engine::Sprite* nextFrame = nullptr;
    engine::Sprite* heart = nullptr;
    engine::Node* effectLayer = nullptr;
    std::vector<engine::Node*> springParts;
    std::vector<engine::Sprite*> riseMarkers;
    std::vector<engine::Node*> goalIcons;

    std::unique_ptr<PlayTray> tray;
    std::unique_ptr<PlayGuide> guide;

    // Controls.
    PlayControls* controls = nullptr;  // child
    MyButton* menuButton = nullptr;
    engine::Menu* menuButtonMenu = nullptr;
    const RowUp* showeredRow = nullptr;  // the rising row shower mode last dealt items into
    int showeredRises = -1;

    // Game-over panel.
    std::unique_ptr<PicturePrefetch> panelPictures;  // its pictures, decoded while the game runs
    engine::Node* gameOverPanel = nullptr;
    engine::LayerColor* veil = nullptr;  // over the screen behind the game-over panel
    engine::Node* replayButton = nullptr;
    engine::Node* overMenuButton = nullptr;
    engine::Node* leaderboardButton = nullptr;
    engine::Node* inviteButton = nullptr;
    engine::SkeletonAnimation* heartAnim = nullptr;
    engine::SkeletonAnimation* heartIdle = nullptr;
    engine::Label* heartLabel = nullptr;
};
