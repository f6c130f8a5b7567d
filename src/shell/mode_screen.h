#pragma once
// The mode-selection scene: classic, time and shower, each starting a play
// scene in that mode. The main menu's Modes button leads here (the desktop
// program also opens it with --mode-select); its home button and Escape (the
// phone's back key) lead back to the main menu. It runs the lives clock as
// the main menu does, and its buttons start a game the way the menu's Play does.
//
// Ownership: the layer retains its lives stopwatch; destroyed without a game
// started (the program closing) it saves the clock.

#include "engine/core/layer.h"

namespace engine {
class Scale9Sprite;
class Scene;
class Sprite;
}  // namespace engine
class GameCustomButton;
class TimeHelper;

class ModeScreen : public engine::Layer {
public:
    static constexpr const char* LAYER_NAME = "MODE_SCREEN";
    static constexpr float BUTTON_GAP = 40;  // units between the buttons
    static constexpr float TITLE_GAP = 80;   // units between the title and the classic button

    static engine::Scene* createScene();
    static ModeScreen* create();
    static ModeScreen* findRunning();
    ~ModeScreen() override;
    bool init() override;
    // A button's handler: a game of mode, or the no-life pop-up.
    void startGame(int mode);
    // The home button and Escape or backspace: back to the main menu, the clock saved first.
    void backToMenu();
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    // The window was resized: the column stays centred, the background fills the screen.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    GameCustomButton* getClassicButton() const { return classicButton; }
    GameCustomButton* getTimeButton() const { return timeButton; }
    GameCustomButton* getShowerButton() const { return showerButton; }
    GameCustomButton* getHomeButton() const { return homeButton; }
    TimeHelper* getTimeHelper() const { return timeHelper; }

protected:
    ModeScreen() = default;

private:
    void placeNodes();

    engine::Scale9Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    GameCustomButton* classicButton = nullptr;
    GameCustomButton* timeButton = nullptr;
    GameCustomButton* showerButton = nullptr;
    GameCustomButton* homeButton = nullptr;  // lower-left corner
    TimeHelper* timeHelper = nullptr;        // retained
    bool saveOnExit = true;
    bool gameStarted = false;
};
