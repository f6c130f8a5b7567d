#pragma once
// The records panel: for each mode (tabs along the top) the games played,
// the best score, the rows cleared and the time played in all, and the ten
// best scores with their days (GameRecords). It covers the screen and takes
// every touch while open; its close button fades it out and removes it.
//
// Ownership: a child of the scene it is opened on; owns its card, tabs and
// the page of the mode shown, rebuilt on every tab change.

#include <array>

#include "widgets/modal_panel.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class GameCustomButton;

class RecordsPanel : public ModalPanel {
public:
    static constexpr int Z_ORDER = 1000;  // above a scene's own panels

    // Showing mode (PlayScreen::Mode; anything else shows shower).
    static RecordsPanel* create(int mode);
    // Opens one on the running scene, on the running game's mode (shower on
    // the menu). Null when no scene runs.
    static RecordsPanel* openOnRunningScene();
    bool init() override;

    void showMode(int mode);
    void close();

    int getMode() const { return mode; }
    GameCustomButton* getTab(int mode) const;
    GameCustomButton* getCloseButton() const { return closeButton; }
    // The texts of the page shown, top to bottom (totals, then the table).
    std::vector<std::string> pageTexts() const;

protected:
    RecordsPanel() = default;

private:
    void placeContent() override;

    int mode = 3;
    engine::Sprite* card = nullptr;
    engine::Node* page = nullptr;  // child of card, card coordinates
    std::array<GameCustomButton*, 3> tabs{};
    GameCustomButton* closeButton = nullptr;
};
