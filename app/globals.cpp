/*
 * Sends a game's play time to analytics as a duration bucket, not as exact seconds.
 */
#include "app/globals.h"

#include "app/flow_events.h"
#include "app/play_statistics.h"

void Globals::TimeAnalytics(engine::Engine& engine, const std::string& gameName,
                            float timeElapsed) {
    flow_events::send(engine, "Game Duration",
                      {gameName, play_statistics::durationBucket(timeElapsed)});
}
