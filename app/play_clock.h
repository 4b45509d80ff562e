#pragma once
// Play time against the grown-ups' limit (parent_settings::playLimitMinutes): game time since
// the run began or since a grown-up last let the child play on. A train asleep at the end of a
// run is still asleep at the next launch, until a grown-up passes the gate. Once it is up, the ride
// being played goes on to its end platform and the train falls asleep there (Bedtime); the next
// ride waits for a grown-up to pass the parental gate.
namespace engine {
class Engine;
}

class PlayClock {
  public:
    // Stored while the train sleeps, so that a relaunch still waits for a grown-up.
    static constexpr const char* kAsleepSetting = "train_asleep";

    static inline double startedAt = 0.0;  // game time the count began
    static inline bool asleep = false;     // the train sleeps in the station

    static double playedSeconds(const engine::Engine& e);
    // 0 without a limit.
    static double limitSeconds(engine::Engine& e);
    static bool limitReached(engine::Engine& e);
    // A new ride needs a grown-up first: the limit is up or the train is asleep.
    static bool rideNeedsGrownUp(engine::Engine& e);
    // The train falls asleep (stored).
    static void fallAsleep(engine::Engine& e);
    // Counts from now, awake (stored).
    static void restart(engine::Engine& e);
    // At launch: asleep again when the last run ended with the train asleep.
    static void resumeStored(engine::Engine& e);
};
