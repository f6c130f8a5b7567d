#pragma once
// The desktop controls panel: which key drives each play action (two keys
// each, rebound by tapping a key's box and pressing the new key; a key that
// another action has is refused, and the panel says who has it), a reset to
// the default keys, the hold-to-repeat timing of the side moves (the
// phone's ladder or a delay and a rate in milliseconds, shown as they
// change) and the pace of the next-piece machine. Every change is stored at
// once (ControlBindings, DesktopSettings).
//
// Modal: it covers the screen, takes every touch, and while it is open every
// key goes to it (Escape or Backspace closes it; while a key is being
// chosen Escape keeps the old key and Backspace clears a second one).
// Ownership: a child of the scene or panel that opened it; it removes
// itself when closed, after calling its closed callback.

#include <array>
#include <functional>
#include <string>

#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"
#include "widgets/modal_panel.h"

namespace engine {
class Label;
class Menu;
class Node;
}  // namespace engine
class GameCustomButton;

class ControlsPanel : public ModalPanel {
public:
    static ControlsPanel* create();
    bool init() override;
    // The "Controls" button that opens it, in the panel's look.
    static GameCustomButton* openerButton(const std::function<void()>& onTap);

    // The window was resized: the card stays in the middle, the dimmer covers the screen.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    void setClosedCallback(std::function<void()> callback) { closedCallback = std::move(callback); }
    void close();

    // ---- what the buttons do (tests and the keys reach them too)
    // Waits for the key that the action's slot is to take.
    void chooseKey(PlayAction action, int slot);
    // A key pressed while the panel is open.
    void keyPressed(engine::KeyCode key);
    void resetKeys();
    void toggleOwnRepeat();
    void changeDelay(int steps);  // in steps of DesktopSettings::STEP_MS
    void changeRate(int steps);
    void toggleFastPace();

    // ---- read by tests
    const ControlBindings& getBindings() const { return bindings; }
    const DesktopSettings& getSettings() const { return settings; }
    std::string keyText(PlayAction action, int slot) const;
    std::string getMessage() const;
    std::string getDelayText() const;
    std::string getRateText() const;
    bool isChoosing() const { return choosing; }
    GameCustomButton* getKeyButton(PlayAction action, int slot) const;
    GameCustomButton* getCloseButton() const { return closeButton; }

protected:
    ControlsPanel() = default;

private:
    struct Box {
        GameCustomButton* button = nullptr;
        engine::Label* labels[2] = {nullptr, nullptr};  // on the normal and the selected image
    };
    static Box makeBox(float width, const std::string& text, const std::function<void()>& onTap);
    static void setBoxText(const Box& box, const std::string& text);
    void showBindings();
    void showSettings();
    void say(const std::string& message);

    ControlBindings bindings;
    DesktopSettings settings;
    std::array<std::array<Box, ControlBindings::SLOTS>, PLAY_ACTION_COUNT> keyBoxes;
    Box repeatBox, delayBox, rateBox, paceBox;
    engine::Label* message = nullptr;
    engine::Label* delayTitle = nullptr;
    engine::Label* rateTitle = nullptr;
    GameCustomButton* closeButton = nullptr;
    engine::Menu* menu = nullptr;
    bool choosing = false;
    PlayAction choosingAction = PlayAction::LEFT;
    int choosingSlot = 0;
    bool closed = false;
    bool closeOnRelease = false;  // Escape or Backspace went down with no key being chosen
    std::function<void()> closedCallback;
};
