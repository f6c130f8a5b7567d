#include "progress/stored_ranges.h"

#include <climits>

#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"
#include "progress/name.h"
#include "progress/time_helper.h"

void StoredRanges::applyTo(engine::UserStore& store) {
    // "life" and "Glimmora_Plays" take any int: a board-cleared bonus lifts
    // the count above MAX_LIFE, and a count below zero has its own rule (the
    // lives clock stores it as 0 when a game is asked for, the play count
    // when a scene counts it). Text or a number too large for an int still
    // reads as the default.
    store.setValueRange(Name::TIME_LEFT, 0, GameConfig::MAX_TIME_REVIVE);
    store.setValueRange(Name::LAST_TIME, 0, TimeHelper::WRAP_MS - 1);
    store.setValueRange(Name::BEST, 0, INT_MAX);
    for (const char* key :
         {Name::MUSIC, Name::SOUND, Name::ADS_VISIBLE, Name::COLOUR_BLIND, Name::REDUCED_MOTION})
        store.setValueRange(key, 0, 1);
    // A level of 0 is the switch turned off; the level kept is the one it comes back at.
    for (const char* key : {Name::MUSIC_LEVEL, Name::SOUND_LEVEL}) store.setValueRange(key, 1, 100);
    ControlBindings::applyRanges(store);
    DesktopSettings::applyRanges(store);
}
