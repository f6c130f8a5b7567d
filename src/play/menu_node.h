#pragma once
// The pause panel: a board that waits below the screen and slides up when
// the game is paused, with resume, new game, main menu and the music and
// sound switches. The play scene sets onResume and places it below the
// screen; new game and main menu go through the play layer of the running
// scene (found by its name).
//
// Ownership: the buttons and the background are children. Main thread only.

#include <functional>

#include "engine/core/node.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine
class MyButton;

class MenuNode : public engine::Node {
public:
    static MenuNode* create();
    bool init() override;

    static constexpr float SLIDE_TIME = 0.5f;  // seconds
    static constexpr float MAX_HEIGHT = 0.6f;  // of the screen's height, at most

    // Slides up until its bottom edge rests on the bottom of the screen.
    void show();
    // Slides back below the screen.
    void hide();
    // Up or on its way up.
    bool isShown() const { return shown; }

    // Resume: onResume, then hide (also what P does on the keyboard).
    void resume();
    // The window was resized: as wide as the new screen, up or below it as before.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    std::function<void()> onResume;  // set by the play scene before the first use
    // The maker of the controls panel (the shell's); unset, the panel has no Controls button.
    static std::function<engine::Node*()> controlsPanel;

    MyButton* getResumeButton() const { return resumeButton; }
    MyButton* getNewGameButton() const { return newGameButton; }
    MyButton* getMenuButton() const { return menuButton; }
    MyButton* getMusicButton() const { return musicButton; }
    MyButton* getSoundButton() const { return soundButton; }
    MyButton* getControlsButton() const { return controlsButton; }
    // Opens the controls panel over the scene (the Controls button's tap).
    void openControls();
    engine::Menu* getMenu() const { return menu; }

protected:
    MenuNode() = default;

private:
    float screenWidth() const;
    float screenBottom() const;
    void layOut(float screenWidth);
    void switchMusic();
    void switchSound();

    bool shown = false;
    engine::Menu* menu = nullptr;
    engine::Sprite* background = nullptr;
    MyButton* resumeButton = nullptr;
    MyButton* newGameButton = nullptr;
    MyButton* menuButton = nullptr;
    MyButton* musicButton = nullptr;
    MyButton* soundButton = nullptr;
    MyButton* controlsButton = nullptr;  // null without a controls panel maker
};
