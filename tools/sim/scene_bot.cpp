/*
 * Plays the running scene by sending touches to the engine's dispatcher. beforeFrame() lifts the
 * finger if a button is held, so each press takes two frames; otherwise it takes the next step of
 * the plan: rotations, then shifts, then the drop. A change in piecesDealt or in the screen brings
 * a new plan, whatever is left of the old one.
 */
#include "scene_bot.h"

#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/input/event_dispatcher.h"
#include "play/game_over_panel.h"
#include "play/play_controls.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"

namespace {

engine::Vec2 centreOf(const engine::Node* node) {
    // The bounding box is in the parent's coordinates, so the parent does the conversion.
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 mid(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}

engine::EventDispatcher* input() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

void SceneBot::tap(engine::Node* button) {
    if (!button) return;
    input()->touchBegan(0, centreOf(button));
    held = button;
    held->retain();  // its scene may be replaced before the finger lifts
    ++pressCount;
}

void SceneBot::release() {
    if (!held) return;
    engine::Node* button = held;
    // Cleared before the event goes out, since lifting the finger can run the button's action.
    held = nullptr;
    input()->touchEnded(0, centreOf(button));
    button->release();
}

void SceneBot::plan(PlayScreen* play) {
    planFor = play;
    plannedPiece = play->getBoard()->piecesDealt;
    rotations = random.randInt(0, 3);
    shift = random.randInt(-5, 4);
    dropped = false;
}

void SceneBot::beforeFrame(PlayScreen* play, bool replayWhenOver) {
    if (held) {
        release();
        return;
    }
    if (!play) return;
    if (play->isGameOverShown()) {
        if (overFor != play) {
            overFor = play;
            overFrames = 0;
        }
        // Testing for equality gives one tap per panel, as the counter runs on past the limit.
        if (++overFrames == OVER_WAIT_FRAMES && replayWhenOver) tap(play->gameOver()->replayButton());
        return;
    }
    BlockBoard* board = play->getBoard();
    if (play->isHalted() || board->state != Board::FALLING || !board->currentElement) return;
    if (planFor != play || plannedPiece != board->piecesDealt) plan(play);
    if (rotations > 0) {
        --rotations;
        tap(play->getControls()->button(PlayControls::ROTATE));
    } else if (shift != 0) {
        tap(shift < 0 ? play->getControls()->button(PlayControls::LEFT)
                      : play->getControls()->button(PlayControls::RIGHT));
        // A shift of -3 means three LEFT presses, going -2, -1, 0.
        shift += shift < 0 ? 1 : -1;
    } else if (!dropped) {
        dropped = true;
        tap(play->getControls()->button(PlayControls::DROP));
    }
}
