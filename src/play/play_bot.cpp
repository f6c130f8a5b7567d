/*
 * Plays by sending key or touch events to the director's event dispatcher instead of calling the
 * controls directly. beforeFrame works over pairs of calls: one sends a press and remembers it in
 * held, the next sends the matching release. Presses come from a plan used up in a fixed order,
 * rotations, then shift, then the drop, and plan() refills it when the board's piecesDealt
 * changes.
 */
#include "play/play_bot.h"

#include <cstdlib>

#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "play/play_controls.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"

void PlayBot::beforeFrame() {
    BlockBoard* board = play->getBoard();
    // The release comes before the halted check, so a press still gets its release when the game
    // pauses or the piece lands in between.
    if (held != Press::NONE) {
        pressUp(held);
        held = Press::NONE;
        return;
    }
    if (play->isHalted() || board->state != Board::FALLING || !board->currentElement) return;
    if (plannedFor != board->piecesDealt) plan();
    Press next = Press::NONE;
    if (rotations > 0) {
        --rotations;
        next = Press::ROTATE;
    } else if (shift != 0) {
        next = shift < 0 ? Press::LEFT : Press::RIGHT;
        // Counts presses, not columns gained, so a blocked move is used up too. Rotations 2 and
        // shift -3 make 2 + 3 + 1 = 6 presses over 12 calls.
        shift += shift < 0 ? 1 : -1;
    } else if (!dropped) {
        dropped = true;
        next = Press::DROP;
    }
    if (next == Press::NONE) return;
    pressDown(next);
    held = next;
}

void PlayBot::plan() {
    plannedFor = play->getBoard()->piecesDealt;
    rotations = glimmora::randInt(0, 3);
    shift = glimmora::randInt(-5, 4);
    dropped = false;
    ++pieces;
}

engine::Node* PlayBot::buttonFor(Press p) const {
    switch (p) {
        case Press::ROTATE:
            return play->getControls()->button(PlayControls::ROTATE);
        case Press::LEFT:
            return play->getControls()->button(PlayControls::LEFT);
        case Press::RIGHT:
            return play->getControls()->button(PlayControls::RIGHT);
        case Press::DROP:
            return play->getControls()->button(PlayControls::DROP);
        default:
            return nullptr;
    }
}

engine::KeyCode PlayBot::keyFor(Press p) const {
    switch (p) {
        case Press::ROTATE:
            return engine::KeyCode::KEY_UP_ARROW;
        case Press::LEFT:
            return engine::KeyCode::KEY_LEFT_ARROW;
        case Press::RIGHT:
            return engine::KeyCode::KEY_RIGHT_ARROW;
        case Press::DROP:
            return engine::KeyCode::KEY_SPACE;
        default:
            return engine::KeyCode::KEY_NONE;
    }
}

namespace {
// The bounding box is in the parent's coordinates, so the parent converts its middle to world
// space for the touch.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 mid(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}
}  // namespace

void PlayBot::pressDown(Press p) {
    ++presses;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (input == Input::KEYS) {
        events->keyPressed(keyFor(p));
    } else {
        events->touchBegan(0, centreOf(buttonFor(p)));
    }
}

void PlayBot::pressUp(Press p) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (input == Input::KEYS) {
        events->keyReleased(keyFor(p));
    } else {
        events->touchEnded(0, centreOf(buttonFor(p)));
    }
}
