#pragma once
// The settings panel of the main menu: a board at the bottom of the screen
// with the music and sound switches, the help button, the button of the
// sound-and-view panel (levels, colour-blind blocks, reduced motion) and,
// where the platform offers options, the options button. It waits below the
// screen until show() slides it up; while shown it covers the whole screen
// and takes every touch, and a touch above its board hides it again.
//
// Ownership: a child of the main menu's layer; owns its board, buttons and,
// while open, the help panel. The buttons are null until buildContent().

#include "engine/ui/layout.h"

namespace engine {
class Sprite;
}
class GameCustomButton;
class MyButton;

class MenuSetting : public engine::ui::Layout {
public:
    static constexpr float SLIDE_TIME = 0.5f;  // seconds

    // Made hidden (below the screen, placed at once), touch enabled. Its
    // board and buttons are built by buildContent(), at the latest by show().
    static MenuSetting* create();
    bool init() override;
    // Builds the board and the buttons once; later calls do nothing.
    void buildContent();

    // The window was resized: the board and the buttons fit the new width.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    void show();
    // Slides the panel away; with animated false it is placed there at once.
    void hide(bool animated = true);
    bool isShown() const { return shown; }

    MyButton* getDismissButton() const { return dismissButton; }
    MyButton* getMusicButton() const { return musicButton; }
    MyButton* getSoundButton() const { return soundButton; }
    GameCustomButton* getHelpButton() const { return helpButton; }
    GameCustomButton* getOptionsButton() const { return optionsButton; }
    GameCustomButton* getControlsButton() const { return controlsButton; }
    GameCustomButton* getSoundViewButton() const { return soundViewButton; }
    // Opens the sound-and-view panel over this one.
    void openSoundView();

protected:
    MenuSetting() = default;

private:
    void toggleMusic();
    void toggleSound();
    void openHelp();
    void openOptions();
    void openControls();
    // The music and sound switches show the switches' state.
    void showSwitches();
    void placeContent();
    void placeDismissButton();

    engine::Sprite* board = nullptr;
    MyButton* dismissButton = nullptr;
    MyButton* musicButton = nullptr;
    MyButton* soundButton = nullptr;
    GameCustomButton* helpButton = nullptr;
    GameCustomButton* optionsButton = nullptr;
    GameCustomButton* controlsButton = nullptr;  // the desktop controls (keys, repeat, pace)
    GameCustomButton* soundViewButton = nullptr;
    bool shown = false;
    bool built = false;
};
