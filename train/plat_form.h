#pragma once
// The end platform: once the train is less than 10 units short of it (or past it), the ride's
// end begins (GameManager::isEnd), once per scene.
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class PlatForm : public engine::Component {
  public:
    // The train has reached the end platform in this ride: the end has begun for good, and a
    // signal hold that ends afterwards leaves the end flags as they are. Cleared at each ride
    // start by the builders.
    static inline bool trainArrived = false;

    engine::ObjectRef train;  // the first object tagged "body", found at start
    bool isNear = false;
    float limit = -10.f;  // trigger when train x - platform x exceeds this

    static void reflect(engine::content::Fields<PlatForm>& f);

    void start() override;
    void update() override;
};
