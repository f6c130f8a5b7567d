#pragma once
// The help panel: one page per item goal (goals 1 to the table size − 2),
// each with a playing demonstration board, turned with the next and
// previous arrows and closed with its close button. It covers the screen
// and takes every touch while open.
//
// Ownership: a child of the settings panel; owns the clipper and through it
// the pages. A page leaving the screen removes itself at the end of its slide.

#include "engine/ui/layout.h"

namespace engine {
class ClippingRectangleNode;
class LayerColor;
class Sprite;
}  // namespace engine
class GameCustomButton;
class MenuHelpItem;

class MenuHelp : public engine::ui::Layout {
public:
    static constexpr float SLIDE_TIME = 0.5f;  // seconds per page turn
    static constexpr float FADE_TIME = 0.3f;

    static MenuHelp* create();
    bool init() override;

    // The window was resized: the card stays centred.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

    void nextItem();
    void prevItem();
    // Fades out, then removes itself with every page.
    void hide();

    // The last page index: the goal table less its first and last goals.
    static int lastPageIndex();

    int getPageIndex() const { return pageIndex; }
    MenuHelpItem* getCurrentPage() const { return currentPage; }
    engine::ClippingRectangleNode* getClipper() const { return clipper; }
    GameCustomButton* getNextButton() const { return nextButton; }
    GameCustomButton* getPrevButton() const { return prevButton; }
    GameCustomButton* getCloseButton() const { return closeButton; }

protected:
    MenuHelp() = default;

private:
    // Slides the shown page out by dx and a new page for newIndex in from startX.
    void turnTo(int newIndex, float dx, float startX);

    int pageIndex = 1;
    MenuHelpItem* currentPage = nullptr;  // child of clipper, or null once it removed itself
    engine::ClippingRectangleNode* clipper = nullptr;
    engine::LayerColor* dimmer = nullptr;
    engine::Sprite* background = nullptr;
    GameCustomButton* swallower = nullptr;
    GameCustomButton* nextButton = nullptr;
    GameCustomButton* prevButton = nullptr;
    GameCustomButton* closeButton = nullptr;
    bool closing = false;
};
