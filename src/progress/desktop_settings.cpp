/*
 * Copies the desktop play settings between the key-value store and a plain struct. A setting with
 * no stored value loads as the default its member starts with. Loading checks no bounds itself, so
 * applyRanges has to reach the store before the first load.
 */
#include "progress/desktop_settings.h"

#include "engine/platform/user_store.h"

DesktopSettings DesktopSettings::load(engine::UserStore& store) {
    DesktopSettings s;
    s.ownRepeat = store.getBoolForKey(OWN_REPEAT_KEY, false);
    s.repeatDelayMs = store.getIntegerForKey(REPEAT_DELAY_KEY, DELAY_DEFAULT);
    s.repeatRateMs = store.getIntegerForKey(REPEAT_RATE_KEY, RATE_DEFAULT);
    s.fastPace = store.getBoolForKey(FAST_PACE_KEY, false);
    return s;
}

void DesktopSettings::save(engine::UserStore& store) const {
    store.setBoolForKey(OWN_REPEAT_KEY, ownRepeat);
    store.setIntegerForKey(REPEAT_DELAY_KEY, repeatDelayMs);
    store.setIntegerForKey(REPEAT_RATE_KEY, repeatRateMs);
    store.setBoolForKey(FAST_PACE_KEY, fastPace);
}

void DesktopSettings::applyRanges(engine::UserStore& store) {
    store.setValueRange(OWN_REPEAT_KEY, 0, 1);
    store.setValueRange(FAST_PACE_KEY, 0, 1);
    // Inclusive bounds in milliseconds; a rate of 0 stays legal.
    store.setValueRange(REPEAT_DELAY_KEY, DELAY_MIN, DELAY_MAX);
    store.setValueRange(REPEAT_RATE_KEY, RATE_MIN, RATE_MAX);
}
