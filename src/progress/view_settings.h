#pragma once
// The player's view settings, kept in the store under their own keys:
// the colour-blind palette (every block colour also carries a mark of its
// own) and reduced motion (effects that shake, wobble or flash keep still).
// load() reads both once the store is open; each setter stores its value.
// The values live in GameConfig's mirrors COLOUR_BLIND and REDUCED_MOTION,
// which board_view (below progress) reads directly; the queries here are for
// everything above. Main thread only.

class ViewSettings {
public:
    static void load();

    static bool colourBlind();
    static void setColourBlind(bool on);

    static bool reducedMotion();
    static void setReducedMotion(bool on);
};
