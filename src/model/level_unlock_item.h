#pragma once
// The item-unlock ladder: score thresholds at which items become available.
// Built at load time (see model_tables.cpp) and never changed.

#include <vector>

class LevelUnlockItem {
public:
    LevelUnlockItem(int level, int threshold);
    LevelUnlockItem(const LevelUnlockItem&) = delete;
    LevelUnlockItem& operator=(const LevelUnlockItem&) = delete;

    int threshold;  // score at which the level is reached
    int level;      // index of the level

    static std::vector<LevelUnlockItem*> bagLVUnlockItem;  // LV0 .. LV16
    static LevelUnlockItem LV0, LV1, LV2, LV3, LV4, LV5, LV6, LV7, LV8, LV9, LV10, LV11, LV12, LV13, LV14,
        LV15, LV16;
};
