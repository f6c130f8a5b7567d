#pragma once
// The score goals shown by the goals panel, each with the picture of the item
// that unlocks there. Built at load time (see target_item.cpp), in goal order,
// and never changed.

#include <string>
#include <vector>

class TargetItem {
public:
    TargetItem(const std::string& lockImage, const std::string& itemImage, int score,
               const std::string& headline, const std::string& title);
    TargetItem(const TargetItem&) = delete;
    TargetItem& operator=(const TargetItem&) = delete;

    int score;              // points at which the goal is reached
    std::string lockImage;  // greyed picture under "textures/nextGoal/"; empty for T0
    std::string itemImage;  // the item's own picture
    std::string headline;   // unlock presentation text
    std::string title;      // the item's name

    static std::vector<TargetItem*> bagTarget;  // T0 .. T11
    static TargetItem T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11;
};
