#pragma once
// The sound-and-view panel, opened from the settings panel: the music and
// sound levels (minus and plus in steps of LEVEL_STEP, ten steps shown,
// level 0 being the switch off) and the view switches (colour-blind blocks,
// reduced motion). Every change is stored at once. It covers the screen and
// takes every touch while open; its close button removes it.
//
// Ownership: a child of the settings panel; owns its card, labels and
// buttons. The settings panel is told of level changes through the
// callback, so its own music and sound switches show the same state.

#include <array>
#include <functional>

#include "widgets/modal_panel.h"

namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine
class GameCustomButton;

class SoundViewPanel : public ModalPanel {
public:
    static constexpr int LEVEL_STEP = 10;
    static constexpr int STEPS = 10;  // step pictures per level row

    static SoundViewPanel* create(std::function<void()> onSoundChanged = nullptr);
    bool init() override;

    // The players' actions (the buttons call these). A level change starts
    // the menu music when it turns music on and stops it when it turns it off.
    void changeMusic(int delta);
    void changeSound(int delta);
    void toggleColourBlind();
    void toggleReducedMotion();
    void close();

    // Read by tests.
    enum Row { MUSIC, SOUND };
    engine::Label* getLevelLabel(Row row) const { return levels[row].label; }
    GameCustomButton* getMinusButton(Row row) const { return levels[row].minus; }
    GameCustomButton* getPlusButton(Row row) const { return levels[row].plus; }
    // Steps drawn full on the row: the level in tens, rounded up.
    int litSteps(Row row) const;
    GameCustomButton* getColourBlindSwitch() const { return colourBlindSwitch; }
    GameCustomButton* getReducedMotionSwitch() const { return reducedMotionSwitch; }

protected:
    SoundViewPanel() = default;

private:
    struct LevelRow {
        engine::Label* label = nullptr;
        GameCustomButton* minus = nullptr;
        GameCustomButton* plus = nullptr;
        std::array<engine::Sprite*, STEPS> steps{};
    };
    void buildLevelRow(Row row, const char* name);
    void refresh();
    void placeContent() override;

    std::function<void()> onSoundChanged;
    engine::Scale9Sprite* card = nullptr;
    engine::Label* title = nullptr;
    engine::Label* colourBlindLabel = nullptr;
    engine::Label* reducedMotionLabel = nullptr;
    std::array<LevelRow, 2> levels;
    GameCustomButton* colourBlindSwitch = nullptr;
    GameCustomButton* reducedMotionSwitch = nullptr;
    GameCustomButton* closeButton = nullptr;
};
