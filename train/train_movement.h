#pragma once
// Tilt limiting for one body of the train: a body tilted by more than 30 degrees either way is
// snapped to 45 degrees on that side and pushed against the tilt's direction of travel.
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class TrainMovement : public engine::Component {
  public:
    float torque = 15.f;  // magnitude of the corrective push

    static void reflect(engine::content::Fields<TrainMovement>& f);

    void update() override;

    // The push acts this far above the body: less for an anticlockwise tilt than a clockwise one.
    static constexpr float kAnticlockwiseLever = 1.8f;
    static constexpr float kClockwiseLever = 4.f;
};
