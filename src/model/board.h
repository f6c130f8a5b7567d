#pragma once
// The rules model of the playfield: the grid, the current piece, the timers
// and effect queues, and the rules for moving, rotating, locking, matching
// full rows, collapsing, rising rows and item effects. Engine-free.
//
// The presentation derives from Board and overrides the virtual hooks to draw
// what happens; the owner drives everything through step(dt), once per frame.
// The current piece lives inside the grid: its cells are written into the grid
// like settled blocks, and every move lifts them out, tests, and writes them
// back.
//
// Ownership: the Board owns its grid and the rising-row bag with every row in
// it; the current piece and the ControlTracking are not owned.
// Main thread only.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/element.h"
#include "model/form_color.h"
#include "model/map_point.h"

class ControlTracking;
class RowUp;

// A point in the presentation's units (board-parent coordinates).
struct ScreenPoint {
    float x = 0;
    float y = 0;
};

class Board {
public:
    enum DropType : int {
        DROP_COLLAPSE = 0,  // falling into rows emptied by a clear
        DROP_PUSH = 1,      // pushed by an item
        DROP_RISE = 2,      // raised by a rising row
    };

    enum GuideState : int {
        GUIDE_START = 0,
        GUIDE_STEP1 = 1,
        GUIDE_STEP2 = 2,
        GUIDE_STEP3 = 3,
        GUIDE_DONE = 4
    };

    // Values of `state`.
    enum : int {
        FALLING = 0,    // the piece falls and can be moved
        SETTLING = 1,   // effects done; rows are examined again after a pause
        IDLE = 2,       // at rest; the owner spawns the next piece
        RESOLVING = 3,  // queued cell effects are being played
        HELD = 4,       // waiting for the owner's releaseHold
    };

    // A visual effect request; what each kind asks of the owner is noted.
    struct EffectData {
        enum Kind : int {
            EFFECT_BOMB = 0,
            EFFECT_ITEM_USED = 1,
            EFFECT_LAND = 2,  // pushed cell arriving after `delay`
            EFFECT_RISE = 3,  // new rising-row cell at (0, col), delay = animation time
            EFFECT_PUSH_START = 4,
            EFFECT_LAZER = 5,
            EFFECT_PUSH_ROW = 6,  // col = packed cells + 1
            EFFECT_HOLE = 7,      // owner empties (row, col) when its animation ends
            EFFECT_BRICK_BREAK = 8,
            EFFECT_BRICK_BUILD = 9,  // owner fills (row, col) with BRICK
            EFFECT_MUSHROOM_CLOUD = 11,
            EFFECT_LAZER_ROW = 12,
            EFFECT_CHOCOLATE = 13,  // owner fills (toRow, toCol) with BLOCK when it lands
            EFFECT_DOWN5 = 14,
            EFFECT_GHOST = 15,          // owner switches the landing preview on
            EFFECT_SNARE = 16,          // owner switches the magic ground on
            EFFECT_MUSHROOM_DROP = 17,  // the model has already set the cell
        };
        int kind = 0;
        int row = 0;
        int col = 0;
        float delay = 0;  // seconds; start delay or duration, by kind
        int toRow = 0;
        int toCol = 0;
    };

    Board(int rows, int cols);
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // ---- hooks (the model's own versions do nothing unless noted)
    virtual void onMoveEnd() {}                // the piece locked, before the row check
    virtual void onClear(int row, int col) {}  // a cell's content was destroyed (already empty)
    virtual void onDrop(int fromRow, int fromCol, int toRow, int toCol, Board::DropType type, float delay) {}
    virtual float onEffect(int row, int col, int kind);  // fires a cell; returns the wait before the next
    virtual void createEffect(const Board::EffectData& effect) {}
    // Clears the cell and sets its type; the presentation also draws it.
    virtual void fill(int row, int col, MapPoint::Type type, const std::string& texture, bool colored,
                      FORM_COLOR scheme);
    virtual void removeRow(int count, float rowSum) {}  // a row check ended
    virtual void onTransform(int row, int col) {}
    virtual void randomItem(MapPoint::Type& item) {}
    virtual void generateItemJustUnlock(MapPoint::Type& item) {}
    virtual bool checkMapClear();  // true when every cell is NONE (bricks count as occupied)
    virtual void addItemGood() {}
    virtual void addRowDelay(int count, int rowSum) {}  // rows found full, before removal

    // ---- wiring
    void setCurrentElement(Element* element) { currentElement = element; }
    void setControlTracking(ControlTracking* tracking) { controlTracking = tracking; }
    void setLockOpenCallback(const std::function<void()>& callback) { lockOpenCallback = callback; }
    void setLockCloseCallback(const std::function<void()>& callback) { lockCloseCallback = callback; }
    void setSpringCallBack(const std::function<float()>& callback) { springCallback = callback; }
    void setEnableRowCloneCallback(const std::function<void(int)>& callback) {
        enableRowCloneCallback = callback;
    }
    void setDisbleRowCloneCallback(const std::function<void()>& callback) {
        disableRowCloneCallback = callback;
    }

    // ---- grid, moves and matching (board.cpp)
    void active() { state = FALLING; }
    bool check(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    int countMaxRow() const;  // highest row holding exactly BLOCK; 0 if none
    bool moveCurrentElement(int dx, int dy);
    bool moveGhost(Element* element, int dx, int dy);  // tests a move without making it
    void rotateCurrentElement();                       // a quarter turn counter-clockwise (rows grow upwards)
    void rotateCurrentElementClockwise();  // the same turn the other way, with the same fall-backs
    bool checkMatch(bool force);
    void finalDrop();

    // ---- step and rising rows (board_step.cpp, board_rise.cpp)
    void step(float dt);
    void changeBaseStep(float interval);
    void changeTimeStep(float interval, float duration);
    const std::vector<DataPoint*>& getRowUp();
    void generateRowUp();
    void addRowFromForm();
    void addBagEnd(RowUp* row);    // the bag takes ownership
    void addBagBegin(RowUp* row);  // rises next; the bag takes ownership
    void removeRowUpBegin();

    // ---- items (board_items.cpp)
    int countGoodItem() const;
    int countBadItem() const;
    int countLazer() const;
    void fillBlockBorder();
    void exploreBrickBorder(int count);

    // ---- state, in the order the owner meets it
    bool gameOver = false;
    bool quickDownUsed = false;
    bool quickDownBonus = true;
    bool unlockPending = false;
    bool holdNextSpawn = false;
    bool releaseHold = false;
    std::function<void()> lockOpenCallback;             // rise countdown reached 0
    std::function<void()> lockCloseCallback;            // rows were cleared
    std::function<float()> springCallback;              // a row is due; returns the delay before it rises
    std::function<void(int, ScreenPoint)> rowCallback;  // kept for the owner; the Board never calls it
    std::function<void(int)> enableRowCloneCallback;    // once per cell of the next rising row
    std::function<void()> disableRowCloneCallback;      // the rising-row preview must go
    int rowsFallen = 0;   // rows the piece fell by gravity; reset by the owner per piece
    int riseCountdown;    // locks left before the next rising row
    int dryLocks = 0;     // locks since the last clear
    int piecesDealt = 0;  // counted by the owner
    int formCounter = 0;  // piece-form dealing, kept for the owner
    bool formActive = false;
    int formPos = 0;
    int formIndex = 0;
    bool rowFormActive = false;  // rising rows come from a pattern
    int rowFormIndex = 0;        // index in FormUp::bagFormUp of that pattern
    int rowFormCountdown = 0;    // random rising rows since the last pattern
    bool riseWarning = true;     // a rising row is close
    int score = 0;               // kept by the owner
    int rows;
    int cols;
    int state = FALLING;
    int risesDone = 0;
    GuideState guideState = GUIDE_START;
    int unlockThreshold;
    int unlockLevel;
    Element* currentElement = nullptr;  // not owned
    int lastClearCount = 0;             // rows found full by the last reporting row check
    MapPointData** cellData = nullptr;  // [row][col], owned
    int borderWidth = 0;                // brick columns on each side
    int maxRow = 0;                     // highest BLOCK row when the board last came to rest
    // Timers, seconds.
    float stepTime = 0;          // toward the next fall step; also the SETTLING pause
    float stepInterval = 0.25f;  // time per fall step
    float settleInterval = 0.3f;
    float effectTime = 0;
    float baseStepInterval = 0.25f;
    float timeStepLeft = 0;                      // remaining time of a temporary step interval
    float lockDelay = 2.0f;                      // time a resting piece may still wait
    float idleTime = 0;                          // time a resting piece has not been controlled
    float restTime = 0;                          // time the current piece has rested on the stack, all told
    float effectDelay = 0;                       // wait before the next chained effect
    std::vector<CheckPoint> timedEffects;        // plain blocks waiting to vanish
    std::vector<CheckPoint> chainEffects;        // effects fired one by one, newest first
    std::vector<int> clearedRows;                // rows found full by the last check, bottom first
    ControlTracking* controlTracking = nullptr;  // not owned
    std::vector<RowUp*>* rowUpBag;               // pending rising rows, next first; owned
    int comboCount = 0;                          // clears inside the current combo window
    float comboTime = 0;                         // seconds left in the combo window

protected:
    // Helpers shared by the step driver and the item effects.
    MapPointData& cell(int row, int col) { return cellData[row][col]; }
    bool isEmpty(int row, int col) const { return cellData[row][col].type == MapPoint::NONE; }
    bool isMovable(int row, int col) const;  // neither NONE nor BRICK
    void liftElement(const Element& element);
    void putBackElement(const Element& element);
    bool canPlace(const Element& element, int dx, int dy) const;
    bool probeMove(int dx, int dy);  // tries a move and undoes it
    void lockPiece(bool gravity);
    void runTransformPass(bool& litFuse);
    void queueArea(int fromRow, int toRow, int fromCol, int toCol, int skipRow = -1, int skipCol = -1);
    void repoint(int fromRow, int fromCol, int toRow, int toCol);
    void moveRecord(int fromRow, int fromCol, int toRow, int toCol);
    void consumeItem(int row, int col);  // ITEM_USED request, clear, onClear
    void request(int kind, int row, int col, double delay, int toRow = 0, int toCol = 0);

    float effectBomb(int row, int col);
    float effectPushLeft(int row, int col);
    float effectPushRight(int row, int col);
    float effectRise(int row, int col, bool fromCell);
    float effectPushDown(int row, int col);
    float effectRandomHole(int row, int col);
    float effectMushroom(int row, int col);
    float effectChocolate(int row, int col);
    float effectDown5(int row, int col);

private:
    // Tries the angles (degrees counter-clockwise) in order; the first that fits wins.
    void rotateTrying(std::initializer_list<int> angles);

    std::vector<MapPointData> cellStorage_;
    std::vector<MapPointData*> rowPointers_;
};
