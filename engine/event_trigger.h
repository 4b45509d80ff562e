#pragma once
// Runs authored calls when a pointer presses its object, or clicks it (presses and releases over
// it): any object the pointer can hit, a UI element or one with a 2D collider.
#include "engine/call.h"
#include "engine/component.h"
#include "engine/recycled_storage.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class EventTrigger : public Component {
  public:
    // Editor-set, each run in order; recycled, as triggers come and go with the scenery.
    RecycledList<Call> onPress;
    RecycledList<Call> onClick;

    static void reflect(content::Fields<EventTrigger>& f);

    void onPointerDown(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
};

}  // namespace engine
