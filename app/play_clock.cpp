#include "app/play_clock.h"

#include "app/parent_settings.h"
#include "engine/engine.h"

double PlayClock::playedSeconds(const engine::Engine& e) {
    return e.time().time - startedAt;
}

double PlayClock::limitSeconds(engine::Engine& e) {
    return parent_settings::playLimitMinutes(e) * 60.0;
}

bool PlayClock::limitReached(engine::Engine& e) {
    const double limit = limitSeconds(e);
    return limit > 0.0 && playedSeconds(e) >= limit;
}

bool PlayClock::rideNeedsGrownUp(engine::Engine& e) {
    return asleep || limitReached(e);
}

void PlayClock::restart(const engine::Engine& e) {
    startedAt = e.time().time;
    asleep = false;
}
