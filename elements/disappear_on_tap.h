#pragma once
// Elements that remove themselves when tapped. The ride's tap statistics read the counter.
#include <cstdint>

#include "engine/component.h"

class DisappearOnTap : public engine::Component {
  public:
    // Self-removals in the current pattern-table ride.
    static inline std::int32_t tap_count = 0;
};
