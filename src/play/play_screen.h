#pragma once
// The layer on which one game is played: the 20 × 10 board view, the play
// effects, the unlock presentation and the pause and game-over panels, over
// its parts: the heads-up display and the layer's layout (PlayHud), the
// controls (PlayControls: keys and buttons become actions), the next-piece
// tray and machine (PlayTray) and the first-game guide (PlayGuide). It is the
// rules model's ControlTracking and PointMaker.
//
// Ownership: the scene owns the layer; the layer owns (as children) the board
// view, the goals panel, the panels, the controls and every HUD node, and
// owns the HUD, tray and guide objects; it retains its lives stopwatch. Main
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
class PlayHud;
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
    bool isGameOverShown() const { return gameOverPanel != nullptr; }
    engine::Node* getGameOverPanel() const { return gameOverPanel; }
    int getTimeLeftMs() const { return timeLeftMs; }
    // The HUD: its labels, pictures and layout.
    PlayHud* hud() const { return hud_.get(); }
    engine::Sprite* getDoorLeft() const { return doorLeft; }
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
    // The HUD, nothing built yet, with what its layout asks of the other parts.
    void createHud(const engine::Vec2& boardCentre, const engine::Size& boardSize);

    // Laid out to the screen's edges, also after a resize (the HUD lays out the rest).
    void placeVeil();
    void placeControls();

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
    bool halted = false;
    bool ended = false;  // the end of the game has run
    int timeLeftMs = 0;
    double timeLeftExact = 0;  // milliseconds, unrounded
    bool doorsOpen = false;
    bool doorsMoving = false;
    bool lockHintShown = false;
    bool doorsOpening = false;  // an accepted lockOpen has not finished yet
    bool closePending = false;  // a lockClose arrived while the doors were opening

    // Effect nodes (children of the layer).
    engine::SkeletonAnimation* comboAnim = nullptr;
    engine::SkeletonAnimation* quickAnim = nullptr;
    engine::Sprite* lockIcon = nullptr;
    engine::Sprite* notice = nullptr;
    engine::Sprite* doorLeft = nullptr;
    engine::Sprite* doorRight = nullptr;
    engine::Sprite* popup = nullptr;
    engine::Node* effectLayer = nullptr;
    std::vector<engine::Node*> springParts;
    std::vector<engine::Node*> goalIcons;

    std::unique_ptr<PlayHud> hud_;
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
