#pragma once
// An element that removes itself when its scene binding calls DestroyObj() (its own animation's
// event, a button or an event trigger). The ride's tap statistics read the counter.
#include <cstdint>

#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class DisappearOnTap : public engine::Component {
  public:
    // Self-removals in the current pattern-table ride.
    static inline std::int32_t tap_count = 0;

    static void reflect(engine::content::Fields<DisappearOnTap>& f);

    // Removes the element's object at the end of the frame and counts it.
    void DestroyObj();
};
