#pragma once
// One page of the help panel: a 10 × 10 demonstration board for one goal's
// item. The item falls into the gap of row 3, the row clears, then a short
// scripted animation shows what the item does; the page fades, resets and
// plays again for as long as it exists.
//
// Ownership: the page owns its board frame, the content node (blocks, item,
// title) as children, and one reference to each grid cell, released with
// the page. Demonstration sprites remove themselves when their animation ends.

#include <array>

#include "engine/core/node.h"

namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class MenuHelpItem : public engine::Node {
public:
    static constexpr int ROWS = 10;
    static constexpr int COLS = 10;
    static constexpr int START_ROW = 9;  // where the item starts falling
    static constexpr int GAP_ROW = 3;    // the row the item completes
    static constexpr int GAP_COL = 5;

    // One grid cell: the block sprite on it, or null for an empty cell. A
    // node outside the tree (it only points at its sprite).
    class Cell : public engine::Node {
    public:
        // A new cell with one reference held by the caller (not autoreleased).
        static Cell* create();
        using engine::Node::setPosition;
        // Moves the sprite to the centre of that grid cell.
        void setPosition(int row, int col);
        engine::Sprite* sprite = nullptr;  // child of the page's content, not retained

    private:
        Cell() = default;
    };

    // A page for goal index (1 .. 10), already playing.
    static MenuHelpItem* create(int index);
    ~MenuHelpItem() override;

    // The falling-item sequence, then the page's demonstration.
    void start();
    // Fades the content out, resets the board and plays again.
    void restart();

    // Centre of a grid point in content coordinates; fractions allowed.
    static engine::Vec2 cellCentre(float row, float col);

    int getIndex() const { return index; }
    int getLoopsStarted() const { return loopsStarted; }
    engine::Node* getContent() const { return content; }
    engine::Sprite* getItemSprite() const { return itemSprite; }
    engine::Label* getTitle() const { return title; }
    Cell* getCell(int row, int col) const { return cells[row][col]; }

protected:
    explicit MenuHelpItem(int index) : index(index) {}
    bool initPage();

private:
    void fillGrid();
    void clearRow();
    void demonstrate();
    void reset();
    void restartAfter(float seconds);
    // Block sprites of rows [rowLow, rowHigh] and columns [colLow, colHigh].
    template <typename Fn>
    void forBlocks(int rowLow, int rowHigh, int colLow, int colHigh, Fn fn);
    engine::Sprite* newBlockSprite(int type);
    engine::Sprite* newCellSprite(const char* file, float row, float col);

    void demoMagicGround();
    void demoGhost();
    void demoLeftRight();
    void demoBoom();
    void demoLaser();
    void demoChoco();
    void demoFall();
    void demoEarthQuake();

    std::array<std::array<Cell*, COLS>, ROWS> cells{};
    engine::Sprite* itemSprite = nullptr;
    int index;
    engine::Node* content = nullptr;
    engine::Scale9Sprite* boardSprite = nullptr;
    engine::Label* title = nullptr;
    int loopsStarted = 0;
};
