#pragma once
// The options panel, opened from the settings panel: one row per option
// the platform offers (the desktop program: full screen), each with an
// on/off switch. Options are registered by the program that can carry them
// out; with none registered the settings panel shows no options button.
// It covers the screen and takes every touch while open; its close button
// fades it out and removes it.
//
// Ownership: a child of the settings panel; owns its card, rows and buttons.

#include <functional>
#include <string>
#include <vector>

#include "widgets/modal_panel.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class GameCustomButton;

class OptionsPanel : public ModalPanel {
public:
    struct Option {
        std::string label;
        std::function<bool()> isOn;
        std::function<void()> toggle;
    };
    // The options on offer, in order (main thread; the registrant removes
    // its own when it can no longer carry them out).
    static void setOptions(std::vector<Option> options);
    static bool hasOptions();

    static OptionsPanel* create();
    bool init() override;

    // Flips option i and shows its new state.
    void toggle(std::size_t i);
    void close();

    GameCustomButton* getSwitch(std::size_t i) const { return i < switches.size() ? switches[i] : nullptr; }
    // "On" or "Off", as option i's switch shows it.
    std::string switchText(std::size_t i) const;
    GameCustomButton* getCloseButton() const { return closeButton; }

protected:
    OptionsPanel() = default;

private:
    void placeContent() override;
    void showState(std::size_t i);

    engine::Sprite* card = nullptr;
    std::vector<GameCustomButton*> switches;
    std::vector<engine::Label*> switchLabels;
    GameCustomButton* closeButton = nullptr;
};
