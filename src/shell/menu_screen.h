#pragma once
// The main menu: the hub of the game. It shows the lives and the countdown
// to the next one, starts a game (shower mode) with Play, opens the mode
// scene (classic, time, shower) with Modes, the settings panel and the
// invite panel, and ends the program on the back key once no
// panel is open.
//
// Ownership: the scene owns the layer; the layer owns its buttons, labels
// and the settings panel as children and retains its lives stopwatch.
// Destroyed with its save-on-exit flag still set (the program is closing),
// it saves the lives clock. Main thread only.

#include "engine/core/layer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class EffectButton;
class MenuSetting;
class TimeHelper;

class MenuScreen : public engine::Layer {
public:
    static constexpr const char* LAYER_NAME = "MENU_SCREEN";
    // Schedule keys of the label refreshes.
    static constexpr const char* LIFE_KEY = "life";
    static constexpr const char* TIME_KEY = "timeMenu";
    static constexpr const char* AFTER_FIRST_FRAME_KEY = "menuReady";  // audio and settings, after frame 1
    static constexpr float EDGE_MARGIN = 30;        // units kept between a button and the window's edge
    static constexpr float BUTTON_GAP = 40;         // units between Play and Modes
    static constexpr float TITLE_CENTRE_Y = 0.77f;  // of the height: the title's centre line

    // A new scene holding a new main menu named LAYER_NAME.
    static engine::Scene* createScene();
    static MenuScreen* create();
    // The main menu of the running scene, or null.
    static MenuScreen* findRunning();

    ~MenuScreen() override;
    bool init() override;

    // The window was resized: everything is placed for the new visible width.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    // Escape (the phone's back key) or backspace closes the open panel drawn
    // on top (the help pages, the options, the settings, the invite panel,
    // the no-life pop-up) and ends the program only when none is open. Enter or Space on
    // the bare menu presses Play.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Closes the topmost open panel; false when none is open.
    bool closeTopmostPanel();
    bool hasOpenPanel() const;

    // Button handlers.
    void play();
    void openModes();
    void invite();

    // Read by tests and tools.
    MenuSetting* getSettingPanel() const { return settingPanel; }
    EffectButton* getPlayButton() const { return playButton; }
    EffectButton* getModesButton() const { return modesButton; }
    engine::Sprite* getTitle() const { return title; }
    EffectButton* getSettingButton() const { return settingButton; }
    EffectButton* getInviteButton() const { return inviteButton; }
    engine::Label* getLifeLabel() const { return lifeLabel; }
    engine::Label* getTimeLabel() const { return timeLabel; }
    TimeHelper* getTimeHelper() const { return timeHelper; }
    bool isPlayPressed() const { return playPressed; }

protected:
    MenuScreen() = default;

private:
    void buildButtons();
    void placeNodes();

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;  // the logo, kept whole whatever the window's shape
    MenuSetting* settingPanel = nullptr;
    engine::Label* lifeLabel = nullptr;
    engine::Label* timeLabel = nullptr;
    EffectButton* playButton = nullptr;
    EffectButton* modesButton = nullptr;
    EffectButton* settingButton = nullptr;
    EffectButton* inviteButton = nullptr;
    TimeHelper* timeHelper = nullptr;  // retained
    bool saveOnExit = true;
    bool playPressed = false;
    bool leaving = false;  // a button has replaced the scene already
};
