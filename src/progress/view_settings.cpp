/*
 * Keeps two GameConfig flags and their stored copies in step; the getters read only the flags, so
 * load() has to run before they reflect what was saved.
 */
#include "progress/view_settings.h"

#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "progress/name.h"

void ViewSettings::load() {
    engine::UserStore& store = engine::UserStore::getInstance();
    // A key with nothing stored yet reads as false, so both settings start off.
    GameConfig::COLOUR_BLIND = store.getBoolForKey(Name::COLOUR_BLIND, false);
    GameConfig::REDUCED_MOTION = store.getBoolForKey(Name::REDUCED_MOTION, false);
}

bool ViewSettings::colourBlind() { return GameConfig::COLOUR_BLIND; }

void ViewSettings::setColourBlind(bool on) {
    GameConfig::COLOUR_BLIND = on;
    engine::UserStore::getInstance().setBoolForKey(Name::COLOUR_BLIND, on);
}

bool ViewSettings::reducedMotion() { return GameConfig::REDUCED_MOTION; }

void ViewSettings::setReducedMotion(bool on) {
    GameConfig::REDUCED_MOTION = on;
    engine::UserStore::getInstance().setBoolForKey(Name::REDUCED_MOTION, on);
}
