#pragma once
// The stand-in child between rides: looks at each screen for a moment, then touches the home
// screen, picks on the selection screen the ride it has been on least, and at the end of a ride
// (once its menu has had time to open) presses a button that leads away from it, so that a run
// goes splash -> home -> selection -> every ride -> back, unattended. It decides from what is on
// the screen alone (no draws), so the driving child's presses are the same with or without it.
#include <map>
#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {
class Engine;
}

class AutoplayNavigation {
  public:
    static constexpr double kLookSeconds = 1.5;  // on a screen before touching it
    // The end menu opens 5 s after the arrival; the child watches the celebration a while longer.
    static constexpr double kAfterArrival = 10.0;

    // Called before each frame: true while the child is busy with a screen (not driving), after
    // queueing this frame's presses. `rideEnded`: the train has arrived at the end platform.
    bool beforeFrame(engine::Engine& e, double now, bool rideEnded);

    // Scenes entered so far by name (the selection screen picks the least entered ride).
    const std::map<std::string, int>& entered() const { return entered_; }

  private:
    // The screen point of the button to press on this screen, if any.
    std::optional<engine::Vec2> target(engine::Engine& e, bool ride) const;

    std::string scene_;
    double since_ = 0.0;
    std::optional<double> endedAt_;
    std::optional<engine::Vec2> releaseAt_;  // a press to let go of in this frame
    std::map<std::string, int> entered_;
};
