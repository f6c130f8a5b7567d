#pragma once
// The help panel: one page per item goal (goals 1 to the table size − 2),
// each with a playing demonstration board, then the controls card with the
// desktop keys; turned with the next and previous arrows and closed with
// its close button. It covers the screen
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
    bool isClosing() const { return closing; }

    // The last item page's index: the goal table less its first and last goals.
    static int lastPageIndex();
    // The controls card's index, the page after the last item.
    static int controlsPageIndex() { return lastPageIndex() + 1; }

    int getPageIndex() const { return pageIndex; }
    // The item page shown; null on the controls card.
    MenuHelpItem* getCurrentPage() const;
    engine::Node* getShownPage() const { return shownPage; }
    engine::ClippingRectangleNode* getClipper() const { return clipper; }
    GameCustomButton* getNextButton() const { return nextButton; }
    GameCustomButton* getPrevButton() const { return prevButton; }
    GameCustomButton* getCloseButton() const { return closeButton; }

protected:
    MenuHelp() = default;

private:
    // Slides the shown page out by dx and a new page for newIndex in from startX.
    void turnTo(int newIndex, float dx, float startX);
    // An item page or, past the last item, the controls card.
    static engine::Node* createPage(int index);

    int pageIndex = 1;
    engine::Node* shownPage = nullptr;  // child of clipper, or null once it removed itself
    engine::ClippingRectangleNode* clipper = nullptr;
    engine::LayerColor* dimmer = nullptr;
    engine::Sprite* background = nullptr;
    GameCustomButton* swallower = nullptr;
    GameCustomButton* nextButton = nullptr;
    GameCustomButton* prevButton = nullptr;
    GameCustomButton* closeButton = nullptr;
    bool closing = false;
};
