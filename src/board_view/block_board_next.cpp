// The board view's choice of the next piece and its item, and the item-unlock
// ladder that grows with the score.
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "model/form_element.h"
#include "model/level_unlock_item.h"

namespace {

constexpr int HIGH_STACK_ROW = 15;  // from this row on, help items instead of forms and unlocks
constexpr int FORM_AFTER = 7;       // random pieces dealt before a form (more than this many)

// A level outside the ladder gives 0, so a test such as s < threshold(level) fails for any score
// from 0 up and the caller moves on to its next band.
int threshold(int level) {
    const auto& ladder = LevelUnlockItem::bagLVUnlockItem;
    return level >= 0 && level < int(ladder.size()) ? ladder[std::size_t(level)]->threshold : 0;
}

Element::Type randomShape() { return static_cast<Element::Type>(glimmora::randInt(0, 8)); }

MapPoint::Type leftOrRight() {
    return glimmora::randInt(0, 1) == 0 ? MapPoint::ITEM_LEFT : MapPoint::ITEM_RIGHT;
}

// One draw of the good-item table from 200 points on.
MapPoint::Type goodItem(int s, int q) {
    // q is one draw from 0 to 100 and each test is the upper end of a slice, so the order of the
    // tests matters. With s = 300, q = 72 passes 49 and 69 and stops at 94, a bomb; the ghost gets
    // 95 to 100, 6 values of 101.
    if (s < 500) {
        if (q <= 49) return MapPoint::ITEM_LAZER_ROW;
        if (q <= 69) return leftOrRight();
        if (q <= 94) return MapPoint::ITEM_BOMB;
        return MapPoint::ITEM_GHOST;
    }
    if (s < 1000) {
        if (q <= 39) return MapPoint::ITEM_CHOCOLATE;
        if (q <= 59) return MapPoint::ITEM_LAZER_ROW;
        if (q <= 69) return leftOrRight();
        if (q <= 94) return MapPoint::ITEM_BOMB;
        return MapPoint::ITEM_GHOST;
    }
    if (s < 2000) {
        if (q <= 29) return MapPoint::ITEM_DOWN5;
        if (q <= 49) return MapPoint::ITEM_LAZER_ROW;
        if (q <= 64) return MapPoint::ITEM_GHOST;
        if (q <= 74) return leftOrRight();
        if (q <= 89) return MapPoint::ITEM_BOMB;
        return MapPoint::ITEM_CHOCOLATE;
    }
    if (q <= 29) return MapPoint::ITEM_DOWN;
    if (q <= 54) return MapPoint::ITEM_LAZER_ROW;
    if (q <= 69) return leftOrRight();
    if (q <= 89) return MapPoint::ITEM_DOWN5;
    return MapPoint::ITEM_CHOCOLATE;
}

}  // namespace

void BlockBoard::createNextElement() {
    // The counter is tested before it is raised: from 0, eight calls bring it to 8 and the ninth
    // starts a form. Calls made while the stack is high count too, since this runs before the row
    // test.
    if (score > threshold(3)) {
        if (!formActive && formCounter > FORM_AFTER) {
            formActive = true;
            formIndex = glimmora::randInt(0, int(FormElement::bag.size()) - 1);
            formCounter = 0;
        }
        if (!formActive) ++formCounter;
    }
    // A high stack only pauses a form or a pending unlock: formActive, formPos and unlockPending
    // keep their values and take effect again once maxRow is below 15.
    if (maxRow < HIGH_STACK_ROW) {
        auto chooseItem = [this](MapPoint::Type& item) {
            if (unlockPending) {
                // Cleared as it is used, so an unlock decides the item of one piece and later
                // pieces return to the random draw.
                unlockPending = false;
                generateItemJustUnlock(item);
            } else {
                randomNextElement(item);
            }
        };
        if (!formActive) {
            const Element::Type shape = randomShape();
            MapPoint::Type item = MapPoint::BLOCK;
            chooseItem(item);
            nextElement->setType(shape, item);
            return;
        }
        const auto& bag = FormElement::bag;
        if (formIndex < 0 || formIndex >= int(bag.size()) || !bag[std::size_t(formIndex)]) return;
        const FormElement& form = *bag[std::size_t(formIndex)];
        if (form.shapes.empty()) return;
        if (formPos < 0 || formPos >= int(form.shapes.size())) formPos = 0;
        MapPoint::Type item = MapPoint::BLOCK;
        chooseItem(item);
        nextElement->setType(*form.shapes[std::size_t(formPos)], item);
        // One call deals one shape of the form. With three shapes formPos runs 0, 1, 2; the third
        // call wraps it to 0 and ends the form.
        if (++formPos >= int(form.shapes.size())) {
            formPos = 0;
            formActive = false;
        }
        return;
    }
    if (glimmora::randInt(0, 100) < 20) {
        generateItemHelp();
    } else {
        nextElement->setType(randomShape(), MapPoint::BLOCK);
    }
}

// Where nothing is dealt, item is not written and the caller's BLOCK stands. A countGoodItem()
// above 1 stops the whole draw, bad items included, before a random number is taken. After that
// the first band whose upper threshold exceeds the score decides, so the thresholds must rise with
// the level.
void BlockBoard::randomNextElement(MapPoint::Type& item) {
    if (countGoodItem() > 1) return;
    const int s = score;
    if (s < threshold(1)) return;
    if (s < threshold(2)) {
        if (glimmora::randInt(0, 100) <= 19) item = MapPoint::ITEM_SNARE;
        return;
    }
    if (s < threshold(3)) {
        if (glimmora::randInt(0, 100) <= 19)
            item = glimmora::randInt(0, 1) == 0 ? MapPoint::ITEM_GHOST : MapPoint::ITEM_SNARE;
        return;
    }
    if (s < threshold(4)) {
        if (glimmora::randInt(0, 100) <= 14) {
            glimmora::randInt(0, 100);  // drawn and unused, so the stream stays as dealt
            item = leftOrRight();
        }
        return;
    }
    if (s < threshold(5)) {
        if (glimmora::randInt(0, 100) <= 14) {
            const int q = glimmora::randInt(0, 100);
            if (q <= 39)
                item = MapPoint::ITEM_BOMB;
            else if (q <= 64)
                item = leftOrRight();
            else if (q <= 84)
                item = MapPoint::ITEM_GHOST;
            else
                item = MapPoint::ITEM_SNARE;
        }
        return;
    }
    const int r = glimmora::randInt(0, 100);
    if (r <= 14) {
        item = goodItem(s, glimmora::randInt(0, 100));
        return;
    }
    if (s < threshold(8)) {
        if (countBadItem() > 1) return;
        const int t = glimmora::randInt(0, 100);
        // The slices of t depend on the score. From rung 7 to 8, 0 to 14 is a mushroom, 15 to 19 a
        // laser and 20 to 29 a hole; from rung 6 to 7 the laser has 15 to 24 and there is no hole.
        // A laser draw while countLazer() is not 0 leaves a plain cell.
        if (t <= 14) {
            item = MapPoint::ITEM_MUSHROOM;
        } else if (s >= threshold(6) && t <= (s < threshold(7) ? 24 : 19)) {
            if (countLazer() == 0) item = MapPoint::ITEM_LAZER;
        } else if (s >= threshold(7) && t >= 20 && t <= 29) {
            item = MapPoint::ITEM_RANDOM_HOLE;
        }
        return;
    }
    if (glimmora::randInt(0, 100) > 24) return;
    if (countBadItem() > 1) return;
    item = glimmora::randInt(0, 100) <= 29 ? MapPoint::ITEM_MUSHROOM : MapPoint::ITEM_RANDOM_HOLE;
}

void BlockBoard::generateItemJustUnlock(MapPoint::Type& item) {
    switch (unlockLevel) {
        case 1:
            item = MapPoint::ITEM_SNARE;
            break;
        case 2:
            item = MapPoint::ITEM_GHOST;
            break;
        case 3:
            item = leftOrRight();
            break;
        case 4:
            item = MapPoint::ITEM_BOMB;
            break;
        case 5:
            item = MapPoint::ITEM_LAZER_ROW;
            break;
        case 6:
            item = MapPoint::ITEM_CHOCOLATE;
            break;
        case 7:
            item = MapPoint::ITEM_DOWN5;
            break;
        case 8:
            item = MapPoint::ITEM_DOWN;
            break;
        default:
            break;
    }
}

void BlockBoard::generateItemHelp() {
    const int level = unlockLevel;
    if (level <= 1 || level >= 16) return;
    if (level == 2 || level == 3) {
        const Element::Type shape = randomShape();
        nextElement->setType(shape, level == 2 ? MapPoint::ITEM_GHOST : leftOrRight());
        return;
    }
    // The cap keeps the draw to items whose rung has been reached. Level 5 gives top = 2: bomb,
    // left or right, or laser row, which is the item rung 5 unlocks.
    const int top = level >= 8 ? 5 : level - 3;  // levels 4..7 draw 0..1 .. 0..4
    MapPoint::Type item = MapPoint::BLOCK;
    switch (glimmora::randInt(0, top)) {
        case 0:
            item = MapPoint::ITEM_BOMB;
            break;
        case 1:
            item = leftOrRight();
            break;
        case 2:
            item = MapPoint::ITEM_LAZER_ROW;
            break;
        case 3:
            item = MapPoint::ITEM_CHOCOLATE;
            break;
        case 4:
            item = MapPoint::ITEM_DOWN5;
            break;
        default:
            item = MapPoint::ITEM_DOWN;
            break;
    }
    nextElement->setType(randomShape(), item);
}

void BlockBoard::checkUnlockItem(int points) {
    const auto& ladder = LevelUnlockItem::bagLVUnlockItem;
    const int n = unlockLevel;
    // unlockLevel doubles as the index of the current rung. The size is cast to int before 1 is
    // taken off, so an empty ladder gives -1 and returns here instead of wrapping to a huge
    // number.
    if (n < 0 || n >= int(ladder.size()) - 1) return;
    const LevelUnlockItem& next = *ladder[std::size_t(n) + 1];
    // Compared with score + points alone: an award that passed two rungs at
    // once leaves the ladder one behind, and later awards must catch up.
    if (score + points >= next.threshold) {
        unlockPending = true;
        unlockThreshold = next.threshold;
        unlockLevel = next.level;
    }
}
