#pragma once
// Removes an element once the train has passed it and left it more than `limit` units behind.
#include "engine/component.h"
#include "engine/object_ref.h"

class DestroyAfterTrain : public engine::Component {
  public:
    float limit = 40.f;

    void start() override;
    void update() override;

    bool passed() const { return destroyTrigger; }

  private:
    engine::ObjectRef train;
    bool destroyTrigger = false;
    float tX = 0.f;
    float oX = 0.f;
};
