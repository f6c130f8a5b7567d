/*
 * Defines the goal table as static objects whose constructor enters each one in bagTarget.
 * TargetBoard reads that list by index for its rows, unlocking and bar height, so definition order
 * is goal order and scores must rise strictly: barHeightFor divides by the gap between neighbours.
 */
#include "board_view/target_item.h"

// The bag is defined before the goals so that it exists when they append
// themselves (one translation unit initialises in definition order).
std::vector<TargetItem*> TargetItem::bagTarget;

TargetItem::TargetItem(const std::string& lockImage, const std::string& itemImage, int score,
                       const std::string& headline, const std::string& title)
    : score(score), lockImage(lockImage), itemImage(itemImage), headline(headline), title(title) {
    // Stores a bare pointer, so an item must outlive every use of the list, as these statics do.
    bagTarget.push_back(this);
}

// Index 0 is the starting point; the score loops begin at 1. A score of 20 lies between T1 and T2:
// 125 + 10 * 125 / 20 = 187.
TargetItem TargetItem::T0("", "", 0, "", "");
TargetItem TargetItem::T1("itemlock_snare.png", "item_snare.png", 10, "Magic ground!", "Magic ground");
TargetItem TargetItem::T2("itemlock_ghost.png", "item_ghost.png", 30, "Ghost Piece!", "Jelly Ghost");
TargetItem TargetItem::T3("itemlock_left.png", "item_left.png", 50, "Power of left/right!", "Left/Right");
TargetItem TargetItem::T4("itemlock_bomb.png", "item_bomb.png", 100, "Jelly Jelly Booomm!", "Jelly Boom");
TargetItem TargetItem::T5("itemlock_lazengang.png", "item_lazengang.png", 200, "Laser Row!", "Laser");
TargetItem TargetItem::T6("itemlock_socola.png", "item_socola.png", 500, "Jelly-chocomix!", "Jelly Choco");
TargetItem TargetItem::T7("itemlock_down.png", "item_down5.png", 1000, "Jelly down5!", "Jelly fall");
TargetItem TargetItem::T8("itemlock_down.png", "item_down.png", 2000, "Jelly down!", "Earth quake");
TargetItem TargetItem::T9("itemlock_down.png", "item_down.png", 5000, "Jelly down!", "Earth quake");
TargetItem TargetItem::T10("itemlock_down.png", "item_down.png", 10000, "Jelly down!", "Earth quake");
TargetItem TargetItem::T11("itemlock_down.png", "item_down.png", 20000, "Jelly down!", "Earth quake");
