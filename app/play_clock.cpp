/*
 * Measures play time as the distance between the current game time and startedAt, with a stored
 * sleep flag beside it. fallAsleep sets the flag; restart clears it and moves the start to now.
 */
#include "app/play_clock.h"

#include "app/parent_settings.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

double PlayClock::playedSeconds(const engine::Engine& e) {
    return e.time().time - startedAt;
}

double PlayClock::limitSeconds(engine::Engine& e) {
    return parent_settings::playLimitMinutes(e) * 60.0;
}

bool PlayClock::limitReached(engine::Engine& e) {
    const double limit = limitSeconds(e);
    // A limit of 0 has to be ruled out first, or it would count as reached at once.
    return limit > 0.0 && playedSeconds(e) >= limit;
}

bool PlayClock::rideNeedsGrownUp(engine::Engine& e) {
    return asleep || limitReached(e);
}

namespace {

void storeAsleep(engine::Engine& e, bool value) {
    engine::Settings& settings = e.settings();
    // Saves nothing when the value is unchanged, as on a restart while awake.
    if (settings.getInt(PlayClock::kAsleepSetting, 0) == (value ? 1 : 0)) return;
    settings.setInt(PlayClock::kAsleepSetting, value ? 1 : 0);
    if (!settings.save()) engine::Log::warning("play time: the sleeping train was not saved");
}

}  // namespace

void PlayClock::fallAsleep(engine::Engine& e) {
    asleep = true;
    storeAsleep(e, true);
}

void PlayClock::restart(engine::Engine& e) {
    startedAt = e.time().time;
    asleep = false;
    storeAsleep(e, false);
}

void PlayClock::resumeStored(engine::Engine& e) {
    // Only the sleep carries over; the minutes played in the last run do not.
    asleep = e.settings().getInt(kAsleepSetting, 0) == 1;
}
