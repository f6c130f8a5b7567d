#pragma once
// The layer on which one game is played: the 20 × 10 board view, the unlock
// presentation and the pause panel, over its parts: the heads-up display and
// the layer's layout (PlayHud), the controls (PlayControls: keys and buttons
// become actions), the effects (PlayEffects: the board's events on the
// display), the next-piece tray and machine (PlayTray), the first-game guide
// (PlayGuide) and the game-over panel (GameOverPanel). It is the rules
// model's ControlTracking and PointMaker, and passes the board's events on to
// the effects.
//
// Ownership: the scene owns the layer; the layer owns (as children) the board
// view, the goals panel, the pause panel, the controls and every HUD node,
// and owns the HUD, effects, tray, guide and game-over panel objects; it
// retains its lives stopwatch. Main thread only.
//
// Frame order inside the engine's step: the board view's update (steps the
// model, spawns, puts the piece on its cell), the controls' hold repeats,
// then this layer's driver (priority 1: game-over check, time-mode clock,
// fall interval), then the keyed label refreshes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/layer.h"
#include "model/board.h"
#include "model/control_tracking.h"
#include "model/point_maker.h"
#include "model/type_score.h"

namespace engine {
class Label;
class Menu;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class BlockBoard;
class BlockElement;
class GameCustomButton;
class GameOverPanel;
class MenuNode;
class MyButton;
class PlayControls;
class PlayEffects;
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

    // ---- effects (handed to PlayEffects)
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
    // The game-over panel, once the game has ended (else null).
    GameOverPanel* gameOver() const { return gameOverPanel.get(); }
    int getTimeLeftMs() const { return timeLeftMs; }
    // The HUD: its labels, pictures and layout.
    PlayHud* hud() const { return hud_.get(); }
    // The effects: the doors' state and the nodes they animate.
    PlayEffects* effects() const { return effectsPart.get(); }
    PlayControls* getControls() const { return controls; }
    MyButton* getMenuButton() const { return menuButton; }
    PlayGuide* getGuide() const { return guide.get(); }
    PlayTray* getTray() const { return tray.get(); }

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
    void placeControls();

    void startLivesTick();
    void drive(float dt);
    void dealShowerItems(BlockElement* piece);
    void dealShowerRow();
    bool guiding() const;  // the first-game guide is under way
    void openNoLifePopUp(engine::Node* parent);
    std::string lifecycleKey() const;
    void endOfGame();
    void setControlsEnabled(bool on);
    // The stored keys, repeat timing and pace (again after a pause: the
    // pause panel opens the controls panel).
    void applyDesktopSettings();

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

    std::unique_ptr<PlayHud> hud_;
    std::unique_ptr<PlayEffects> effectsPart;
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
    std::unique_ptr<GameOverPanel> gameOverPanel;    // made when the game ends
};
