#pragma once

// Kind of score popup the presentation reports to the play screen.
enum TypeScore : int {
    SCORE_NORMAL = 0,  // plain points label
    SCORE_COMBO = 1,   // "+points" with the combo animation and sound
    SCORE_QUICK = 2,   // "+points" quick-down bonus
};
