#pragma once
// The heads-up display of one game and the layout of its layer: the
// background, the score board with the score, the heart with the lives count
// and the countdown to the next life, the time display (time mode), the stop
// sign with the rise counter, the rise markers under the board's columns,
// the next frame and the mascot; the labels kept to the room their pictures
// give them; and the layer laid out to the screen's edges: a screen narrower
// than the HUD shows the layer smaller, a resize lays it out for the new
// size, and on a wide window played with keys the board with its HUD is drawn
// larger to fill the height while the on-screen controls fade
// (play_hud_wide.cpp).
//
// The nodes are built in steps, each where the layer's set-up adds it among
// the other parts' nodes (the order of the children decides what is drawn
// over what).
//
// Ownership: the nodes are children of the layer given at creation (the rise
// counter is the stop sign's, the countdown the heart's); the layer, the
// board and the other parts are not owned. The play layer owns this object
// and outlives its schedules and listener. Main thread only.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class EventListener;
class Label;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class PlayTray;

class PlayHud {
public:
    // The mascot's resting loop between dances.
    static constexpr const char* JELLY_IDLE = "idle";

    // What the play layer answers and does around a layout.
    struct Hooks {
        std::function<bool()> playing;  // a game runs, not paused or over
        std::function<bool(const engine::Node*)>
            keepsPlace;  // a child its own part lays out (not moved along)
        std::function<void(const engine::Vec2& by)> shifted;  // the layer's content moved across by `by`
        std::function<void()> placeEdges;  // the other parts laid out to the new size, after a layout
        std::function<std::vector<engine::Node*>()>
            controlHolders;  // the nodes holding the on-screen controls
    };

    // Nothing is built yet; the board goes at boardCentre with boardSize
    // (layer units), and timeDisplay asks for the time mode's clock.
    PlayHud(engine::Node* layer, const engine::Vec2& boardCentre, const engine::Size& boardSize,
            bool timeDisplay, Hooks hooks);
    PlayHud(const PlayHud&) = delete;
    PlayHud& operator=(const PlayHud&) = delete;

    // ---- built in the layer's order
    void buildBackground();
    void buildRiseMarkers();
    // On the left door, with the rise counter in its window.
    void buildStopSign(const engine::Sprite* doorLeft);
    void buildNextFrame();
    // The board view, once it exists: the layouts keep to it.
    void setBoard(const engine::Node* board);
    void buildLives();
    void buildMascot();
    void buildScoreBoard();
    // The time display (time mode), the title and the score.
    void buildLabels();
    // The score column under the mascot: the score board, the goals panel, the score.
    void placeScoreColumn(engine::Node* goals);
    // Every frame: the lives count, the countdown, the score (when score()
    // changes) and the time display (until timeLeftMs() reaches 0).
    void startRefreshes(std::function<int()> score, std::function<int()> timeLeftMs);
    // Once every part is built: how wide the HUD is and how low it reaches
    // (with the goals panel, the tray's machine and the other parts' pictures
    // under the board); a screen narrower than the HUD is laid out at once.
    void measureAndFit(const engine::Node* goals, const PlayTray& tray,
                       std::initializer_list<const engine::Node*> underBoard);

    // ---- what the game shows (each number kept to its picture's window)
    void showScore(int score);
    int shownScore() const { return shownScore_; }  // the score last shown
    void showRiseCount(int count);                  // locks left before a row rises
    // The lives countdown under the heart: "14:05", "FULL !", or current
    // while the clock is idle.
    static std::string lifeCountdownText(const std::string& current);

    // ---- layout
    // The window was resized from oldVisible to newVisible.
    void followWindow(const engine::Size& oldVisible, const engine::Size& newVisible);
    // Keys were used (true) or a touch was seen (false): on a wide window the
    // layout for keys goes on or off.
    void noteInput(bool keys);
    // The game paused, resumed or ended: the layout for keys follows.
    void refreshFill();
    // The usual layout now, with the controls shown (a panel is coming).
    void useUsualLayout();
    // Every touch is seen first while the layer runs (onEnter / onExit).
    void watchTouches();
    void stopWatchingTouches();
    // Keys on a wide window: the controls have faded and the board with its HUD fills the height.
    bool isFillingHeight() const { return filledHeight_; }

    // ---- nodes, for the effects that play on them and for tests
    engine::Sprite* background() const { return background_; }
    engine::Sprite* scoreBoard() const { return scoreBoard_; }
    engine::Label* scoreLabel() const { return scoreLabel_; }
    engine::Sprite* heart() const { return heart_; }
    engine::Label* livesLabel() const { return livesLabel_; }
    engine::Label* lifeTimerLabel() const { return lifeTimerLabel_; }
    engine::Label* timeLabel() const { return timeLabel_; }  // null outside time mode
    engine::Sprite* stopSign() const { return stopSign_; }
    engine::Label* riseCounterLabel() const { return riseCounterLabel_; }
    const std::vector<engine::Sprite*>& riseMarkers() const { return riseMarkers_; }
    engine::Sprite* nextFrame() const { return nextFrame_; }
    engine::SkeletonAnimation* jelly() const { return jelly_; }

private:
    void showLives();
    void showLifeCountdown();
    void showTimeLeft(int ms);
    // Layout to the screen's edges (play_hud.cpp).
    void placeBackground();
    void placeLifeTimer();
    void placeTimeDisplay();
    engine::Size layoutSizeFor(const engine::Size& visible) const;
    void fitToScreen(const engine::Size& visible);
    void layOut(const engine::Size& oldVisible, const engine::Size& newVisible);
    // Keys on a wide window (play_hud_wide.cpp).
    bool wantsFilledHeight(const engine::Size& visible) const;
    float filledScale(const engine::Size& visible) const;
    void fadeControls(bool shown);

    engine::Node* layer_;
    const engine::Vec2 boardCentre_;  // where the board was built
    const engine::Size boardSize_;
    const bool timeDisplay_;
    Hooks hooks_;
    const engine::Node* board_ = nullptr;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* scoreBoard_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Sprite* heart_ = nullptr;
    engine::Label* livesLabel_ = nullptr;
    engine::Label* lifeTimerLabel_ = nullptr;
    engine::Label* timeLabel_ = nullptr;
    engine::Sprite* stopSign_ = nullptr;
    engine::Node* riseCounterHolder_ = nullptr;  // child of the stop sign, parent of the counter
    engine::Label* riseCounterLabel_ = nullptr;
    std::vector<engine::Sprite*> riseMarkers_;
    engine::Sprite* nextFrame_ = nullptr;
    engine::SkeletonAnimation* jelly_ = nullptr;
    float columnX_ = 0;  // the centre line of the next frame and the heart

    int shownScore_ = 0;
    float hudWidth_ = 0;         // design units the HUD needs across
    float hudBottom_ = 0;        // the lowest HUD picture's bottom edge above the controls, layer units
    bool keysInUse_ = false;     // a key was pressed since the last touch
    bool filledHeight_ = false;  // the layout for keys on a wide window is on
    engine::EventListener* touchWatch_ = nullptr;  // held by the dispatcher while the layer runs
};
