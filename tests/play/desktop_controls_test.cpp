// The desktop's controls in a game: every action's key (default and
// rebound), both turns, a game controller (SDL's virtual joystick), the
// desktop repeat timing and the fast pace of the next-piece machine.

#include <SDL.h>

#include <set>
#include <utility>

#include "engine/input/game_controllers.h"
#include "engine/virtual_pad.h"
#include "play/play_tray.h"
#include "play_fixture.h"
#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"

namespace {

using engine::KeyCode;
using Cells = std::set<std::pair<int, int>>;  // (row, col)

class DesktopControls : public playtest::PlayFixture {
protected:
    BlockElement* piece() const { return static_cast<BlockElement*>(board()->currentElement); }

    // The current piece becomes type, turned counter-clockwise `turns`
    // quarter turns, with its origin at (row, col) on an empty grid.
    void placePiece(Element::Type type, int turns, int col, int row) {
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c) board()->cellData[r][c].type = MapPoint::NONE;
        piece()->setType(type, MapPoint::BLOCK);
        if (turns) piece()->setPoints(Element::rotatedPoints(piece()->points, 90 * turns));
        piece()->x = col;
        piece()->y = row;
        board()->moveCurrentElement(0, 0);  // writes the piece into the grid
    }
    Cells filled() const {
        Cells out;
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c)
                if (board()->cellData[r][c].type != MapPoint::NONE) out.insert({r, c});
        return out;
    }
    // A game with the keys of bindings (stored first, as the panel stores them).
    void startWith(const ControlBindings& bindings, const DesktopSettings& settings = {}) {
        bindings.save(store());
        settings.save(store());
        start(PlayScreen::CLASSIC);
        step();
    }
};

// What an action did to a T at (10, 5) pointing up, or to the game.
enum class Effect { LEFT, RIGHT, DOWN, LANDED, TURN_LEFT, TURN_RIGHT, PAUSED };

struct KeyCase {
    PlayAction action;
    KeyCode defaultKey, newKey;
    Effect effect;
};

std::string actionTestName(PlayAction a) {
    static const char* const names[] = {"Left",   "Right",           "SoftDrop", "HardDrop",
                                        "Rotate", "RotateClockwise", "Pause"};
    return names[int(a)];
}

class KeyDrivesAction : public DesktopControls, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Presses key on a fresh T and says whether effect happened.
    bool pressDoes(KeyCode key, Effect effect) {
        placePiece(Element::T, 0, 5, 10);
        const Cells before = filled();
        input()->keyPressed(key);
        input()->keyReleased(key);
        const Cells after = filled();
        const bool paused = play->isHalted();
        if (paused) keyTap(key);  // resumes (the same key)
        switch (effect) {
            case Effect::LEFT:
                return after == Cells{{10, 3}, {10, 4}, {10, 5}, {11, 4}};
            case Effect::RIGHT:
                return after == Cells{{10, 5}, {10, 6}, {10, 7}, {11, 6}};
            case Effect::DOWN:
                return after == Cells{{9, 4}, {9, 5}, {9, 6}, {10, 5}};
            case Effect::LANDED:
                return after == Cells{{0, 4}, {0, 5}, {0, 6}, {1, 5}};
            case Effect::TURN_LEFT:
                return after == Cells{{9, 5}, {10, 5}, {11, 5}, {10, 4}};
            case Effect::TURN_RIGHT:
                return after == Cells{{9, 5}, {10, 5}, {11, 5}, {10, 6}};
            case Effect::PAUSED:
                return paused && after == before;
        }
        return false;
    }
};

TEST_P(KeyDrivesAction, DefaultThenReboundKeyAndTheOldKeyNoLonger) {
    const KeyCase& c = GetParam();
    startWith(ControlBindings::defaults());
    EXPECT_TRUE(pressDoes(c.defaultKey, c.effect)) << "default key";
    EXPECT_FALSE(pressDoes(c.newKey, c.effect)) << "the new key before it is bound";

    ControlBindings rebound = ControlBindings::defaults();
    ASSERT_EQ(rebound.bind(c.action, 0, c.newKey).result, ControlBindings::BindResult::BOUND);
    director()->reset();
    startWith(rebound);
    EXPECT_TRUE(pressDoes(c.newKey, c.effect)) << "rebound key";
    EXPECT_FALSE(pressDoes(c.defaultKey, c.effect)) << "the old key";
    EXPECT_FALSE(play->isHalted());
}

INSTANTIATE_TEST_SUITE_P(
    EveryAction, KeyDrivesAction,
    ::testing::Values(KeyCase{PlayAction::LEFT, KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_J, Effect::LEFT},
                      KeyCase{PlayAction::RIGHT, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_L, Effect::RIGHT},
                      KeyCase{PlayAction::SOFT_DROP, KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_K, Effect::DOWN},
                      KeyCase{PlayAction::HARD_DROP, KeyCode::KEY_SPACE, KeyCode::KEY_I, Effect::LANDED},
                      KeyCase{PlayAction::ROTATE, KeyCode::KEY_UP_ARROW, KeyCode::KEY_A, Effect::TURN_LEFT},
                      KeyCase{PlayAction::ROTATE_CLOCKWISE, KeyCode::KEY_X, KeyCode::KEY_D,
                              Effect::TURN_RIGHT},
                      KeyCase{PlayAction::PAUSE, KeyCode::KEY_P, KeyCode::KEY_ENTER, Effect::PAUSED}),
    [](const auto& info) { return actionTestName(info.param.action); });

struct TurnCase {
    const char* name;
    Element::Type type;
    int startTurns;  // quarter turns counter-clockwise before the key
    KeyCode key;
    Cells expected;  // origin at (10, 5)
};

class KeyTurnsPiece : public DesktopControls, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(KeyTurnsPiece, TheWayItsKeySays) {
    const TurnCase& c = GetParam();
    startWith(ControlBindings::defaults());
    placePiece(c.type, c.startTurns, 5, 10);
    keyTap(c.key);
    EXPECT_EQ(filled(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothTurns, KeyTurnsPiece,
    ::testing::Values(
        TurnCase{"TUpByUp", Element::T, 0, KeyCode::KEY_UP_ARROW, {{9, 5}, {10, 5}, {11, 5}, {10, 4}}},
        TurnCase{"TUpByZ", Element::T, 0, KeyCode::KEY_Z, {{9, 5}, {10, 5}, {11, 5}, {10, 4}}},
        TurnCase{"TUpByX", Element::T, 0, KeyCode::KEY_X, {{9, 5}, {10, 5}, {11, 5}, {10, 6}}},
        TurnCase{"TLeftByX", Element::T, 1, KeyCode::KEY_X, {{10, 4}, {10, 5}, {10, 6}, {11, 5}}},
        TurnCase{"TLeftByUp", Element::T, 1, KeyCode::KEY_UP_ARROW, {{10, 4}, {10, 5}, {10, 6}, {9, 5}}},
        TurnCase{"LByX", Element::L0, 0, KeyCode::KEY_X, {{9, 5}, {10, 5}, {11, 5}, {9, 6}}},
        TurnCase{"LByUp", Element::L0, 0, KeyCode::KEY_UP_ARROW, {{9, 5}, {10, 5}, {11, 5}, {11, 4}}},
        TurnCase{"LUpsideDownByX", Element::L0, 2, KeyCode::KEY_X, {{9, 5}, {10, 5}, {11, 5}, {11, 4}}},
        TurnCase{"IByX", Element::I, 0, KeyCode::KEY_X, {{9, 5}, {10, 5}, {11, 5}, {12, 5}}},
        TurnCase{"IByUp", Element::I, 0, KeyCode::KEY_UP_ARROW, {{8, 5}, {9, 5}, {10, 5}, {11, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RepeatCase {
    bool own;
    int delayMs, rateMs;
    int frames;  // Right held for this many frames of 1/60 s
    int moved;   // columns, the press's included
};

class HeldRight : public DesktopControls, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(HeldRight, MovesAsTheRepeatSettingSays) {
    const RepeatCase& c = GetParam();
    DesktopSettings s;
    s.ownRepeat = c.own;
    s.repeatDelayMs = c.delayMs;
    s.repeatRateMs = c.rateMs;
    startWith(ControlBindings::defaults(), s);
    placePiece(Element::Dot, 0, 0, 15);  // nine columns of room
    input()->keyPressed(KeyCode::KEY_RIGHT_ARROW);
    step(c.frames);
    input()->keyReleased(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(piece()->x, c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, HeldRight,
    ::testing::Values(RepeatCase{false, 0, 0, 17, 1},      // the ladder: nothing before 0.3 s
                      RepeatCase{false, 0, 0, 36, 4},      // 0.3, 0.5, 0.6 s
                      RepeatCase{false, 0, 0, 38, 6},      // then every frame
                      RepeatCase{true, 170, 50, 10, 1},    // 167 ms
                      RepeatCase{true, 170, 50, 11, 2},    // 183 ms
                      RepeatCase{true, 170, 50, 20, 5},    // 333 ms: 170, 220, 270, 320
                      RepeatCase{true, 100, 100, 40, 7},   // 667 ms: 100 ... 600
                      RepeatCase{true, 50, 0, 3, 9},       // rate 0: to the wall at once
                      RepeatCase{true, 1000, 50, 59, 1}),  // a long delay
    [](const auto& info) {
        const RepeatCase& c = info.param;
        return (c.own ? "Delay" + std::to_string(c.delayMs) + "Rate" + std::to_string(c.rateMs)
                      : std::string("Ladder")) +
               "Frames" + std::to_string(c.frames);
    });

// Frames from a hard drop's lock to the next piece, with the drop made on
// the frame the piece came. The lock is the first frame not falling.
struct Deal {
    bool readyAtLock = false;  // the tray held the next piece then
    int lockToSpawn = -1;      // frames
};

Deal dropAtSpawn(playtest::PlayFixture& f, BlockBoard* board) {
    Deal d;
    // The first piece goes down at once; the second is dropped on the frame it comes.
    const int dealt = board->piecesDealt;
    f.keyTap(KeyCode::KEY_SPACE);
    for (int i = 0; i < 600 && board->piecesDealt == dealt; ++i) f.step();
    f.keyTap(KeyCode::KEY_SPACE);
    const int next = board->piecesDealt;
    int frames = 0;
    while (board->state == Board::FALLING && frames < 600) {
        f.step();
        ++frames;
    }
    d.readyAtLock = !board->spawnsHeld();
    int wait = 0;
    while (board->piecesDealt == next && wait < 600) {
        f.step();
        ++wait;
    }
    d.lockToSpawn = wait;
    return d;
}

TEST_F(DesktopControls, FastPaceHasTheNextPieceReadyAtTheLock) {
    DesktopSettings fast;
    fast.fastPace = true;
    startWith(ControlBindings::defaults(), fast);
    ASSERT_TRUE(play->getTray()->isFastPace());
    EXPECT_FALSE(board()->spawnsHeld()) << "the first tray is full from the start";
    const Deal quick = dropAtSpawn(*this, board());
    EXPECT_TRUE(quick.readyAtLock);

    director()->reset();
    startWith(ControlBindings::defaults(), DesktopSettings{});
    const Deal phone = dropAtSpawn(*this, board());
    EXPECT_FALSE(phone.readyAtLock) << "the phone's machine is still filling the tray";
    // Only the board's own rest before a spawn remains with the fast pace
    // (17 frames here, the phone's machine 91).
    EXPECT_LE(quick.lockToSpawn, int(BlockBoard::SPAWN_REST * 60) + 1) << "phone pace: " << phone.lockToSpawn;
    EXPECT_GT(phone.lockToSpawn, quick.lockToSpawn + 30);
}

class PadGame : public DesktopControls {
protected:
    void SetUp() override {
        DesktopControls::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(engine::openGameControllers());
    }
    void TearDown() override {
        engine::closeGameControllers();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        DesktopControls::TearDown();
    }
};

TEST_F(PadGame, ControllerPlaysAGameAndUnpluggingPausesIt) {
    startWith(ControlBindings::defaults());
    enginetest::VirtualPad pad;
    placePiece(Element::T, 0, 5, 10);
    pad.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(piece()->x, 4);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32000);  // the stick, held for a frame
    step();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(piece()->x, 5);
    pad.tap(SDL_CONTROLLER_BUTTON_A);  // clockwise
    EXPECT_EQ(filled(), (Cells{{9, 5}, {10, 5}, {11, 5}, {10, 6}}));
    pad.tap(SDL_CONTROLLER_BUTTON_B);  // and back
    EXPECT_EQ(filled(), (Cells{{10, 4}, {10, 5}, {10, 6}, {11, 5}}));
    pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(piece()->y, 9);
    pad.tap(SDL_CONTROLLER_BUTTON_Y);  // hard drop
    EXPECT_EQ(piece()->y, 0);
    pad.tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(play->isHalted());
    pad.tap(SDL_CONTROLLER_BUTTON_START);
    step();
    EXPECT_FALSE(play->isHalted());

    // Four rows cleared at once shake the pad; fewer do not.
    run(2);
    placePiece(Element::I, 1, 9, 15);  // upright in column 9, rows 13..16
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 9; ++col)
            board()->fill(row, col, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    pad.tap(SDL_CONTROLLER_BUTTON_Y);
    run(1);
    EXPECT_EQ(board()->rowsRemoved(), 4);
    EXPECT_EQ(pad.rumbles, 1);

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // held when the cable goes
    pad.unplug();
    step();
    EXPECT_TRUE(play->isHalted());
    EXPECT_TRUE(play->getMenuNode()->isShown());
    EXPECT_FALSE(play->getControls()->isUserControlling()) << "nothing is left held";
}

TEST_F(DesktopControls, PausePanelOpensTheControlsPanelAndResumeAppliesItsKeys) {
    int opened = 0;
    MenuNode::controlsPanel = [&opened]() -> engine::Node* {
        ++opened;
        // What the panel does: a key rebound and stored.
        ControlBindings b = ControlBindings::defaults();
        b.bind(PlayAction::LEFT, 0, KeyCode::KEY_Q);
        b.save(store());
        return engine::Node::create();
    };
    startWith(ControlBindings::defaults());
    keyTap(KeyCode::KEY_P);
    ASSERT_NE(play->getMenuNode()->getControlsButton(), nullptr);
    run(MenuNode::SLIDE_TIME + 0.1f);
    tap(play->getMenuNode()->getControlsButton());
    EXPECT_EQ(opened, 1);
    tap(play->getMenuNode()->getResumeButton());
    run(0.2f);
    placePiece(Element::T, 0, 5, 10);
    keyTap(KeyCode::KEY_Q);
    EXPECT_EQ(piece()->x, 4);
    MenuNode::controlsPanel = nullptr;
}

// The pause panel's Controls box covers none of its other buttons, on a
// phone, a desktop window and a wide one (it once sat on the sound switch).
TEST_F(DesktopControls, PausePanelControlsBoxCoversNoOtherButton) {
    MenuNode::controlsPanel = []() -> engine::Node* { return engine::Node::create(); };
    for (const playtest::Screen s :
         {playtest::Screen{480, 864}, playtest::Screen{480, 640}, playtest::Screen{720, 1280},
          playtest::Screen{1280, 720}, playtest::Screen{390, 844}}) {
        startAt(s, PlayScreen::CLASSIC);
        step();
        keyTap(KeyCode::KEY_P);
        run(MenuNode::SLIDE_TIME + 0.1f);
        MenuNode* panel = play->getMenuNode();
        ASSERT_NE(panel->getControlsButton(), nullptr);
        const engine::Rect box = worldBox(panel->getControlsButton());
        const std::pair<const char*, MyButton*> others[] = {{"resume", panel->getResumeButton()},
                                                            {"new game", panel->getNewGameButton()},
                                                            {"menu", panel->getMenuButton()},
                                                            {"music", panel->getMusicButton()},
                                                            {"sound", panel->getSoundButton()}};
        for (const auto& [name, button] : others)
            EXPECT_FALSE(box.intersectsRect(worldBox(button))) << name << " at " << s.w << "x" << s.h;
        expectOnScreen(panel->getControlsButton(), "controls box");
    }
    MenuNode::controlsPanel = nullptr;
}

}  // namespace
