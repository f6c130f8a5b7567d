#pragma once
// The playfield as the player sees it: a rectangular clipping node and the
// rules-model Board at once, so the model's hooks land directly in the view.
// It keeps one sprite per occupied cell, animates every change the model
// reports, steps the model once per frame, spawns each new piece, keeps the
// score and reports to the play scene through callbacks.
//
// Coordinates: the content size is cols × 52 by rows × 52, anchored at the
// centre; cell (row, col) is centred at ((col + 0.5) × 52, (row + 0.5) × 52),
// row 0 at the bottom. A board-parent point is a board point + the board's
// position − half its content size.
//
// Callbacks: any callback that is unset when its moment comes is skipped.
//
// Ownership: the board retains nextElement and every pooled sprite; the
// ghost, the background, the cloud, the snare overlays and the grid sprites
// are children. The current piece (the model's currentElement) and the
// PointMaker are not owned; effectLayer is not owned (the play scene lays it
// over the board). Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/clipping_rectangle_node.h"
#include "model/board.h"
#include "model/element.h"
#include "model/form_color.h"
#include "model/map_point.h"
#include "model/type_score.h"

namespace engine {
class Scale9Sprite;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class BlockElement;
class PointMaker;

class BlockBoard : public engine::ClippingRectangleNode, public Board {
public:
    using Callback = std::function<void()>;
    using ScoreCallback = std::function<void(int points, engine::Vec2 position, TypeScore kind)>;
    using PointCallback = std::function<void(engine::Vec2 position)>;
    using ItemCallback = std::function<void(MapPoint::Type item)>;
    using TargetCallback = std::function<void(int score)>;
    using RowCallback = std::function<void(int rows, ScreenPoint position)>;

    static BlockBoard* create(int rows, int cols, PointMaker* maker);
    ~BlockBoard() override;

    bool init() override;
    // Steps the model (unless disabled), the ghost, the hold and the spawn
    // cycle, then puts the piece's sprite on its cell: it is where the model
    // has it in this frame, whatever else the frame updates and in what order.
    void update(float dt) override;
    // A control's move or rotation of the falling piece; its sprite follows at once.
    bool movePiece(int dx, int dy);
    void rotatePiece();
    void rotatePieceClockwise();

    // ---- model hooks (block_board.cpp, block_board_cells.cpp)
    void onMoveEnd() override;
    void onClear(int row, int col) override;
    void onDrop(int fromRow, int fromCol, int toRow, int toCol, Board::DropType type, float t) override;
    void fill(int row, int col, MapPoint::Type type, const std::string& texture, bool colored,
              FORM_COLOR scheme) override;
    void removeRow(int count, float rowSum) override;
    void addRowDelay(int count, int rowSum) override;
    void onTransform(int row, int col) override;
    // Item effect visuals (block_board_effects.cpp).
    void createEffect(const Board::EffectData& effect) override;
    // A small burst of smoke below the board (block_board_effects.cpp).
    void effSmoke();

    // ---- next piece and item generation (block_board_next.cpp)
    virtual void createNextElement();
    virtual void randomNextElement(MapPoint::Type& item);
    void generateItemJustUnlock(MapPoint::Type& item) override;
    void generateItemHelp();
    // Called with each award just before it is added to the score.
    void checkUnlockItem(int points);
    void addItemGood() override {}

    // ---- score
    // 0.5 s later: checkUnlockItem, score += points, jellyCallBack; at once scoreCallback.
    void addScore(int points, engine::Vec2 position, TypeScore kind);
    int getScore() const { return score; }
    // Adds at once every award still waiting for its delay (the game ends).
    void flushPendingScore();
    int pendingScore() const;  // points awarded but not yet added
    void setEnable(bool value) { enable = value; }
    bool isEnable() const { return enable; }

    // ---- callback setters
    void setEffectCallback(const Callback& callback) { effectCallback = callback; }
    void setJellyCallBack(const Callback& callback) { jellyCallBack = callback; }
    void setScoreCallback(const ScoreCallback& callback) { scoreCallback = callback; }
    void setRowCallback(const RowCallback& callback) { rowCallback = callback; }

    // ---- helpers for the effects and the play scene
    // Centre of cell (row, col) in board coordinates.
    static engine::Vec2 centre(int row, int col);
    // Board point → board-parent point.
    engine::Vec2 toParent(engine::Vec2 boardPoint) const;
    // Where effect sprites go: effectLayer, or the board when none is set.
    engine::Node* effectParent();
    // An empty node laid over the board (its size and position, anchored at
    // its centre as the board is), added to parent (the board's own parent)
    // at z and made the effect layer.
    engine::Node* addEffectLayer(engine::Node* parent, int z);
    // The falling piece as a view, or null.
    BlockElement* currentPiece() const;
    // A cell sprite from the back of the pool (a new one when the pool is empty), detached.
    engine::Sprite* takePooledSprite();
    // Detaches the sprite and puts it back into the pool with opacity 255 and a white tint.
    void recycleSprite(engine::Sprite* sprite);
    std::size_t pooledSprites() const { return spritePool.size(); }
    // Sprites currently held by the grid.
    int gridSpriteCount() const;
    // Sprites ever created for the grid (the pool's misses).
    int spritesCreated() const { return spritesCreated_; }
    // Rows removed by clears since the board was made (replay summaries, soak checks).
    int rowsRemoved() const { return rowsRemoved_; }

    // ---- the next piece, the ghost and the spawn
    BlockElement* nextPiece() const { return nextElement; }    // retained, never shown by the board
    BlockElement* ghostPiece() const { return ghostElement; }  // the preview under the falling piece
    // While held no new piece is spawned (the next-piece machine is busy).
    void holdSpawns(bool held) { holdSpawn = held; }
    bool spawnsHeld() const { return holdSpawn; }
    float spawnWait() const { return spawnTime; }  // seconds waited at rest for the next spawn

    // ---- timed displays: the ghost preview and the magic ground, shown for
    // shownFor seconds already (0: just started); the end hides nothing
    void startGhostPreview(float shownFor = 0) {
        ghostOn = true;
        ghostTime = shownFor;
    }
    bool isGhostPreviewOn() const { return ghostOn; }
    float ghostPreviewSeconds() const { return ghostTime; }
    void startMagicGround(float shownFor = 0) {
        snareOn = true;
        snareTime = shownFor;
    }
    void endMagicGround() { snareOn = false; }
    bool isMagicGroundOn() const { return snareOn; }
    float magicGroundSeconds() const { return snareTime; }
    // One overlay per cell, row by row from row 0.
    const std::vector<engine::Sprite*>& magicGroundOverlays() const { return snareSprites; }

    // ---- the drawn cells and the board's own nodes
    // The sprite drawn for cell (row, col); null where empty or outside.
    engine::Sprite* cellSprite(int row, int col) const { return check(row, col) ? grid[row][col] : nullptr; }
    // Sprite becomes the cell's; the one it replaces goes back to the pool.
    void replaceCellSprite(int row, int col, engine::Sprite* sprite);
    engine::Scale9Sprite* frame() const { return background; }       // child
    engine::SkeletonAnimation* smokeCloud() const { return cloud; }  // child
    bool isPooled(const engine::Sprite* sprite) const;
    void setEffectLayer(engine::Node* layer) { effectLayer = layer; }  // not owned

    // ---- what the play scene hears (unset: skipped)
    // Each frame at rest before a spawn, with the score.
    void setTargetCallback(const TargetCallback& callback) { targetCallback = callback; }
    // A spawn was held for an unlock presentation.
    void setUnlockCallback(const Callback& callback) { unlockCallback = callback; }
    // The board was found empty before a spawn.
    void setMapClearCallback(const Callback& callback) { mapClearCallback = callback; }
    // An item effect began (the effects call it).
    void effectFired() {
        if (effectCallback) effectCallback();
    }

    static constexpr float SPAWN_REST = 0.3f;   // seconds at rest before a spawn
    static constexpr float SCORE_DELAY = 0.5f;  // seconds from the popup to the score
    static constexpr int SPAWN_Z = 30;          // z-order of the falling piece

protected:
    BlockBoard(int rows, int cols, PointMaker* maker);

    // One award waiting for its delay.
    struct PendingScore {
        int id = 0;
        int points = 0;
    };
    void applyScore(int points);
    void preloadCells();
    void spawnPiece(float dt);
    void followGhost();
    void placePiece();
    // The pulse and blink of a cell sprite whose model cell is unsettled or lit.
    void markCell(engine::Sprite* sprite, int row, int col);
    void startRedBlink(engine::Sprite* sprite);
    // Point of the rows' centre in board-parent coordinates.
    engine::Vec2 rowsPoint(int count, double rowSum) const;
    // Sprite placed in the grid at (row, col) and drawn like a cell of that type.
    engine::Sprite* placeCellSprite(int row, int col);

    std::vector<PendingScore> pending_;
    int nextPendingId_ = 1;
    int spritesCreated_ = 0;
    int rowsRemoved_ = 0;

private:
    std::vector<engine::Sprite*> snareSprites;  // one per cell, row by row from row 0
    bool ghostOn = false;
    float ghostTime = 0;  // seconds the preview has been on
    bool snareOn = false;
    float snareTime = 0;                             // seconds the magic ground display has been on
    BlockElement* nextElement = nullptr;             // retained, never shown by the board
    BlockElement* ghostElement = nullptr;            // child
    bool holdSpawn = false;                          // while true no new piece is spawned
    engine::Node* effectLayer = nullptr;             // not owned
    std::vector<std::vector<engine::Sprite*>> grid;  // [row][col]; null where empty
    ScoreCallback scoreCallback;
    Callback effectCallback;
    Callback jellyCallBack;
    TargetCallback targetCallback;
    Callback unlockCallback;
    Callback mapClearCallback;
    bool enable = true;
    std::vector<engine::Sprite*> spritePool;     // retained, detached
    engine::Scale9Sprite* background = nullptr;  // child: the frame
    float spawnTime = 0;                         // seconds waited in IDLE
    PointMaker* maker = nullptr;                 // not owned
    engine::SkeletonAnimation* cloud = nullptr;  // child
};
