#pragma once
// The next ride waits for a grown-up once the play time is up (PlayClock): opening a ride
// scene then asks the parental gate first, and only a passed gate starts the play time over and
// goes on. Home and the selection screen always open.
#include <functional>
#include <string_view>

namespace engine {
class Engine;
}

namespace ride_gate {

// Whether `scene` is a ride (not "Home", "SelectionScreen" or the first scene of the build).
bool isRide(engine::Engine& e, std::string_view scene);

// True when opening `scene` has to wait: the gate is asked (unless one is open already) and
// `proceed` runs after a passed one; the caller opens nothing now.
bool holdForGrownUp(engine::Engine& e, std::string_view scene, std::function<void()> proceed);

}  // namespace ride_gate
