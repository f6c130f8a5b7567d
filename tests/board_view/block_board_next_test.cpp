// Next-piece and item generation: item odds by score band counted over many
// draws and seeds and held to statistical bounds, the form dealing, the help
// items of a high stack, and the item-unlock ladder.
#include <cmath>
#include <map>

#include "board_fixture.h"
#include "model/form_element.h"
#include "model/level_unlock_item.h"

using boardtest::BoardFixture;
using engine::Vec2;

namespace {

using Odds = std::map<MapPoint::Type, double>;  // item → chance per draw; the rest is BLOCK

// Both ends count, so a chance written 20 / K means 20 of 101 equally likely values, slightly
// under 20 percent.
constexpr double K = 101.0;  // outcomes of rand(0, 100)
constexpr int SEEDS = 8;
constexpr int DRAWS = 2500;  // per seed

// |count − n p| within five standard deviations (and one draw of slack).
void expectCount(long count, long n, double p, const std::string& what) {
    // The count of a binomial draw has mean n p and variance n p (1 − p). For 20000 draws at
    // 20/101 that is a mean of about 3960 and a deviation of about 56, so up to about 283 off is
    // accepted. At p = 1 the deviation is 0 and only the one draw of slack remains.
    const double mean = double(n) * p;
    const double sd = std::sqrt(double(n) * p * (1 - p));
    EXPECT_LE(std::fabs(double(count) - mean), 5 * sd + 1)
        << what << ": " << count << " of " << n << ", expected " << mean;
}

class NextPieceTest : public BoardFixture {
protected:
    // Counts what randomNextElement hands out at one score, over 8 × 2500 = 20000 draws. Types
    // that never came up have no key in the result, which the callers rely on.
    std::map<MapPoint::Type, long> drawItems(int score) {
        std::map<MapPoint::Type, long> counts;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            // Reseeding the shared generator makes the counts repeatable: a given set of rules
            // passes or fails the same way on each run.
            glimmora::sharedRandom().setSeed(std::uint64_t(seed) * 7919);
            board->score = score;
            for (int i = 0; i < DRAWS; ++i) {
                // Reset for each draw, so that an item from the draw before cannot be counted
                // again when this one hands out nothing.
                MapPoint::Type item = MapPoint::BLOCK;
                board->randomNextElement(item);
                ++counts[item];
            }
        }
        return counts;
    }

    // Checks the counts from three sides: each listed item against its chance, no item outside the
    // list, and BLOCK against whatever chance is left. At score 20 that remainder is 1 − 20/101,
    // about 0.80.
    void expectOdds(int score, const Odds& odds) {
        const auto counts = drawItems(score);
        const long n = long(SEEDS) * DRAWS;
        double rest = 1;
        for (const auto& [type, p] : odds) {
            const auto it = counts.find(type);
            // A listed item that was never drawn is missing from the map and counts as 0, which
            // then fails the bound instead of being skipped.
            expectCount(it == counts.end() ? 0 : it->second, n, p,
                        "score " + std::to_string(score) + " item " + std::to_string(type));
            rest -= p;
        }
        // The statistical bounds look only at listed types, so a stray item is reported here even
        // if it came up once.
        for (const auto& [type, count] : counts) {
            if (type != MapPoint::BLOCK && !odds.count(type))
                ADD_FAILURE() << "score " << score << ": item " << type << " drawn " << count << " times";
        }
        const auto block = counts.find(MapPoint::BLOCK);
        expectCount(block == counts.end() ? 0 : block->second, n, rest,
                    "score " + std::to_string(score) + " no item");
    }
};

TEST_F(NextPieceTest, ItemOddsFollowTheScoreBands) {
    makeBoard();
    // The two chances add up to 1: a first draw picks the good or the bad side, and a second picks
    // the item within it. At score 150 a bomb has 15/101 × 40/101, about 0.059, or some 1176 of
    // 20000 draws.
    const double good = 15 / K, bad = 86 / K;
    const double lr = 0.5;  // left and right share the left/right chance evenly
    // An empty list leaves BLOCK with chance 1, so any item at all at this score is a failure.
    expectOdds(5, {});
    expectOdds(20, {{MapPoint::ITEM_SNARE, 20 / K}});
    expectOdds(40, {{MapPoint::ITEM_GHOST, 10 / K}, {MapPoint::ITEM_SNARE, 10 / K}});
    expectOdds(70, {{MapPoint::ITEM_LEFT, good * lr}, {MapPoint::ITEM_RIGHT, good * lr}});
    // The weights 40, 25, 20 and 16 add up to 101, so the good side always yields an item here;
    // the same holds for the good weights of the higher bands. Draws without an item come from the
    // bad side.
    expectOdds(150, {{MapPoint::ITEM_BOMB, good * 40 / K},
                     {MapPoint::ITEM_LEFT, good * 25 / K * lr},
                     {MapPoint::ITEM_RIGHT, good * 25 / K * lr},
                     {MapPoint::ITEM_GHOST, good * 20 / K},
                     {MapPoint::ITEM_SNARE, good * 16 / K}});
    expectOdds(300, {{MapPoint::ITEM_LAZER_ROW, good * 50 / K},
                     {MapPoint::ITEM_LEFT, good * 20 / K * lr},
                     {MapPoint::ITEM_RIGHT, good * 20 / K * lr},
                     {MapPoint::ITEM_BOMB, good * 25 / K},
                     {MapPoint::ITEM_GHOST, good * 6 / K},
                     {MapPoint::ITEM_MUSHROOM, bad * 15 / K}});
    expectOdds(700, {{MapPoint::ITEM_CHOCOLATE, good * 40 / K},
                     {MapPoint::ITEM_LAZER_ROW, good * 20 / K},
                     {MapPoint::ITEM_LEFT, good * 10 / K * lr},
                     {MapPoint::ITEM_RIGHT, good * 10 / K * lr},
                     {MapPoint::ITEM_BOMB, good * 25 / K},
                     {MapPoint::ITEM_GHOST, good * 6 / K},
                     {MapPoint::ITEM_MUSHROOM, bad * 15 / K},
                     {MapPoint::ITEM_LAZER, bad * 10 / K}});
    expectOdds(1500, {{MapPoint::ITEM_DOWN5, good * 30 / K},
                      {MapPoint::ITEM_LAZER_ROW, good * 20 / K},
                      {MapPoint::ITEM_GHOST, good * 15 / K},
                      {MapPoint::ITEM_LEFT, good * 10 / K * lr},
                      {MapPoint::ITEM_RIGHT, good * 10 / K * lr},
                      {MapPoint::ITEM_BOMB, good * 15 / K},
                      {MapPoint::ITEM_CHOCOLATE, good * 11 / K},
                      {MapPoint::ITEM_MUSHROOM, bad * 15 / K},
                      {MapPoint::ITEM_LAZER, bad * 5 / K},
                      {MapPoint::ITEM_RANDOM_HOLE, bad * 10 / K}});
    // The bad side takes a further draw here: 25 of 101 give a bad item at all, and 30 against 71
    // then divide it between mushroom and random hole. The mushroom ends at about 0.063 per draw.
    expectOdds(2500, {{MapPoint::ITEM_DOWN, good * 30 / K},
                      {MapPoint::ITEM_LAZER_ROW, good * 25 / K},
                      {MapPoint::ITEM_LEFT, good * 15 / K * lr},
                      {MapPoint::ITEM_RIGHT, good * 15 / K * lr},
                      {MapPoint::ITEM_DOWN5, good * 20 / K},
                      {MapPoint::ITEM_CHOCOLATE, good * 11 / K},
                      {MapPoint::ITEM_MUSHROOM, bad * 25 / K * 30 / K},
                      {MapPoint::ITEM_RANDOM_HOLE, bad * 25 / K * 71 / K}});
}

TEST_F(NextPieceTest, ItemsOnTheBoardHoldBackNewOnes) {
    makeBoard();
    // Two good items: nothing at all, whatever the score.
    board->fill(0, 0, MapPoint::ITEM_BOMB, "", true, FORM_COLOR::FORM_1);
    board->fill(0, 1, MapPoint::ITEM_DOWN, "", true, FORM_COLOR::FORM_1);
    for (int score : {20, 150, 700, 2500}) {
        const auto counts = drawItems(score);
        // Only drawn types have a key, so a size of 1 means that all 20000 draws gave the same
        // type.
        EXPECT_EQ(counts.size(), 1u) << "score " << score;
    }
    // Takes the second good item away again. The bomb stays, and the chocolate expected below
    // shows that a single good item does not hold back others.
    board->fill(0, 1, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    // Two bad items: no bad one at 700; one lazer on the board: no second lazer.
    board->fill(1, 0, MapPoint::ITEM_MUSHROOM, "", true, FORM_COLOR::FORM_1);
    board->fill(1, 1, MapPoint::ITEM_RANDOM_HOLE, "", true, FORM_COLOR::FORM_1);
    auto counts = drawItems(700);
    EXPECT_EQ(counts.count(MapPoint::ITEM_MUSHROOM) + counts.count(MapPoint::ITEM_LAZER), 0u);
    EXPECT_GT(counts[MapPoint::ITEM_CHOCOLATE], 0);
    // Swaps the two bad items for a single lazer, so the limit of two no longer applies and
    // mushrooms must come up again while lazers stay away.
    board->fill(1, 1, MapPoint::ITEM_LAZER, "", true, FORM_COLOR::FORM_1);
    board->fill(1, 0, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    counts = drawItems(700);
    EXPECT_EQ(counts.count(MapPoint::ITEM_LAZER), 0u);
    EXPECT_GT(counts[MapPoint::ITEM_MUSHROOM], 0);
}

TEST_F(NextPieceTest, ShapesAreUniformAndFormsStartAboveFiftyPoints) {
    makeBoard();
    std::map<int, long> shapes;
    const long n = 18000;
    // The highest score at which no form may start: formActive is checked after each of the 18000
    // draws, and each of the nine shapes is expected 2000 times, within about 212.
    board->score = 50;
    for (long i = 0; i < n; ++i) {
        board->createNextElement();
        ++shapes[board->nextPiece()->type];
        ASSERT_FALSE(board->formActive);
    }
    EXPECT_EQ(board->formCounter, 0);
    for (int t = 0; t < Element::TYPE_COUNT; ++t)
        expectCount(shapes[t], n, 1.0 / 9, "shape " + std::to_string(t));

    board->score = 51;
    // With the counter already at 8 and the score one point higher, the very next draw must begin
    // a form, deal its first shape and put the counter back to 0.
    board->formCounter = 8;
    board->createNextElement();
    const FormElement& form = *FormElement::bag[std::size_t(board->formIndex)];
    EXPECT_EQ(board->nextPiece()->type, *form.shapes[0]);
    EXPECT_EQ(board->formCounter, 0);
}

TEST_F(NextPieceTest, AShortFormIsDealtWholeThenEightSingleShapes) {
    makeBoard();
    board->score = 100;
    int index = -1;
    // formIndex is a position in the bag, so the form is looked up by address instead of relying
    // on a fixed index.
    for (std::size_t i = 0; i < FormElement::bag.size(); ++i)
        if (FormElement::bag[i] == &FormElement::FORM_18) index = int(i);
    ASSERT_GE(index, 0);
    // Puts the board at the start of a chosen form by hand, since the board would otherwise pick
    // one at random.
    board->formActive = true;
    board->formIndex = index;
    board->formPos = 0;
    board->createNextElement();
    EXPECT_EQ(board->nextPiece()->type, Element::DB);
    board->createNextElement();
    EXPECT_EQ(board->nextPiece()->type, Element::DB);
    // The form is closed by the draw that deals its last shape, not by the one after it.
    EXPECT_FALSE(board->formActive);
    // The counter climbs from 1 to 8 over the single shapes, and the ninth draw starts the next
    // form and clears it.
    for (int k = 1; k <= 8; ++k) {
        board->createNextElement();
        EXPECT_FALSE(board->formActive) << "single shape " << k;
        EXPECT_EQ(board->formCounter, k);
    }
    board->createNextElement();
    // The form picked here is random, so the check accepts either one still being dealt or a
    // position back at 0.
    EXPECT_TRUE(board->formActive || board->formPos == 0);
    EXPECT_EQ(board->formCounter, 0);
}

TEST_F(NextPieceTest, AHighStackGetsHelpItemsAndNoUnlockItem) {
    makeBoard();
    board->maxRow = 15;
    board->unlockLevel = 2;
    board->unlockPending = true;
    long ghosts = 0;
    const long n = 12000;
    for (long i = 0; i < n; ++i) {
        // Puts back a plain piece before each draw. Help can leave the piece as it was, and a
        // ghost from an earlier pass would then be counted twice.
        board->nextPiece()->setType(Element::O, MapPoint::BLOCK);
        board->createNextElement();
        for (const MapPoint& p : board->nextPiece()->points) ghosts += p.type == MapPoint::ITEM_GHOST;
    }
    // Help comes on 20 of 101 draws, so about 2376 ghosts are expected in 12000. The count runs
    // over squares, so it fits only if a helped piece carries one ghost.
    expectCount(ghosts, n, 20 / K, "help ghosts");
    EXPECT_TRUE(board->unlockPending);  // kept for a lower stack

    // Levels 0 and 1 give no help: the piece stays as it was.
    board->unlockLevel = 1;
    long unchanged = 0;
    for (long i = 0; i < n; ++i) {
        // The bomb marks the piece that was put in. A plain O adds up to 4 * BLOCK over its four
        // squares, so any other sum shows that the marked piece was kept and not dealt anew.
        board->nextPiece()->setType(Element::O, MapPoint::ITEM_BOMB);
        board->createNextElement();
        unchanged += board->nextPiece()->type == Element::O && board->nextPiece()->points.size() == 4 &&
                     board->nextPiece()->points[0].type + board->nextPiece()->points[1].type +
                             board->nextPiece()->points[2].type + board->nextPiece()->points[3].type !=
                         4 * MapPoint::BLOCK;
    }
    expectCount(unchanged, n, 20 / K, "help at level 1 keeps the piece");
}

TEST_F(NextPieceTest, HelpItemsByLevel) {
    makeBoard();
    struct Case {
        int level;
        std::vector<MapPoint::Type> allowed;
    };
    // The choice of help grows with the level. Ghosts, which level 2 gives in the test above, are
    // no longer among the items from level 3 on.
    const Case table[] = {
        {3, {MapPoint::ITEM_LEFT, MapPoint::ITEM_RIGHT}},
        {4, {MapPoint::ITEM_BOMB, MapPoint::ITEM_LEFT, MapPoint::ITEM_RIGHT}},
        {6,
         {MapPoint::ITEM_BOMB, MapPoint::ITEM_LEFT, MapPoint::ITEM_RIGHT, MapPoint::ITEM_LAZER_ROW,
          MapPoint::ITEM_CHOCOLATE}},
        {12,
         {MapPoint::ITEM_BOMB, MapPoint::ITEM_LEFT, MapPoint::ITEM_RIGHT, MapPoint::ITEM_LAZER_ROW,
          MapPoint::ITEM_CHOCOLATE, MapPoint::ITEM_DOWN5, MapPoint::ITEM_DOWN}},
    };
    for (const Case& c : table) {
        board->unlockLevel = c.level;
        std::map<MapPoint::Type, long> seen;
        for (int i = 0; i < 3000; ++i) {
            // Called directly, which bypasses the 20 in 101 chance, so each of the 3000 rounds
            // asks for help.
            board->generateItemHelp();
            for (const MapPoint& p : board->nextPiece()->points)
                if (p.type != MapPoint::BLOCK) ++seen[p.type];
        }
        // Must come before the loop below, because seen[t] adds a missing key and would change the
        // size. Together the two checks pin the exact set: as many types as allowed, and each
        // allowed one seen.
        EXPECT_EQ(seen.size(), c.allowed.size()) << "level " << c.level;
        for (MapPoint::Type t : c.allowed) EXPECT_GT(seen[t], 0) << "level " << c.level << " item " << t;
    }
    board->unlockLevel = 16;
    // Gives the piece a known shape, as the rounds above leave an arbitrary one behind.
    board->nextPiece()->setType(Element::I, MapPoint::BLOCK);
    board->generateItemHelp();
    EXPECT_EQ(board->nextPiece()->type, Element::I);
}

TEST_F(NextPieceTest, EachRungHandsOutItsItem) {
    makeBoard();
    // Indexed by level. Level 3 hands out left or right at random and is checked apart; at levels
    // 0 and 9 the item stays BLOCK, as it was passed in.
    const MapPoint::Type items[] = {MapPoint::BLOCK,          MapPoint::ITEM_SNARE, MapPoint::ITEM_GHOST,
                                    MapPoint::ITEM_LEFT,      MapPoint::ITEM_BOMB,  MapPoint::ITEM_LAZER_ROW,
                                    MapPoint::ITEM_CHOCOLATE, MapPoint::ITEM_DOWN5, MapPoint::ITEM_DOWN,
                                    MapPoint::BLOCK};
    for (int level = 0; level <= 9; ++level) {
        board->unlockLevel = level;
        MapPoint::Type item = MapPoint::BLOCK;
        board->generateItemJustUnlock(item);
        if (level == 3) {
            EXPECT_TRUE(item == MapPoint::ITEM_LEFT || item == MapPoint::ITEM_RIGHT);
        } else {
            EXPECT_EQ(item, items[level]) << "level " << level;
        }
    }
}

TEST_F(NextPieceTest, TheLadderClimbsOneRungPerAwardAndCatchesUp) {
    makeBoard();
    // Each rung is reached exactly at its threshold.
    for (std::size_t n = 1; n < LevelUnlockItem::bagLVUnlockItem.size(); ++n) {
        const LevelUnlockItem& rung = *LevelUnlockItem::bagLVUnlockItem[n];
        board->unlockLevel = int(n) - 1;
        board->unlockPending = false;
        // The award is added to the score before the comparison: threshold − 2 plus 1 falls one
        // short, while threshold − 1 plus 1 lands exactly on the rung.
        board->score = rung.threshold - 2;
        board->checkUnlockItem(1);
        EXPECT_EQ(board->unlockLevel, int(n) - 1) << "one short of level " << n;
        board->score = rung.threshold - 1;
        board->checkUnlockItem(1);
        EXPECT_EQ(board->unlockLevel, rung.level);
        EXPECT_EQ(board->unlockThreshold, rung.threshold);
        EXPECT_TRUE(board->unlockPending);
    }
    // The loop has left the board on the top rung, so even a huge award must not move the level
    // past 16.
    board->checkUnlockItem(1000000000);  // the last rung: nothing more
    EXPECT_EQ(board->unlockLevel, 16);

    // Past two rungs at once: one level now, the next award catches up.
    board->unlockLevel = 0;
    board->score = 9;
    // 9 + 25 makes 34, which is past two rungs, yet one call climbs only one. The check does not
    // add the award to the score, so the test sets 34 itself before the next call.
    board->checkUnlockItem(25);
    EXPECT_EQ(board->unlockLevel, 1);
    board->score = 34;
    board->checkUnlockItem(1);
    EXPECT_EQ(board->unlockLevel, 2);
}

TEST_F(NextPieceTest, AnAwardAcrossARungPutsItsItemOnTheNextPiece) {
    makeBoard();
    // Just below the first rung, so that the 3 points carry the score to 12 and across it.
    board->score = 9;
    board->addScore(3, Vec2(0, 0), SCORE_NORMAL);
    EXPECT_EQ(board->unlockLevel, 0);  // the award lands after its delay
    // Runs the game past the delay of the award; only then do the score and the unlock level
    // change.
    run(0.55f);
    EXPECT_EQ(board->getScore(), 12);
    EXPECT_EQ(board->unlockLevel, 1);
    ASSERT_TRUE(board->unlockPending);
    // The next piece made uses up the pending unlock, and its item must sit on exactly one square.
    board->createNextElement();
    EXPECT_FALSE(board->unlockPending);
    int snares = 0;
    for (const MapPoint& p : board->nextPiece()->points) snares += p.type == MapPoint::ITEM_SNARE;
    EXPECT_EQ(snares, 1);
}

}  // namespace
