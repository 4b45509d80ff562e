#pragma once
// Scenery that the train sweeps away: once a body has entered its trigger it is marked, and a
// marked object goes as soon as it is more than 22 units from the train.
#include "engine/component.h"
#include "engine/object_ref.h"

class DestroyObject : public engine::Component {
  public:
    static constexpr float kFar = 22.f;

    void start() override;
    void update() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    bool marked() const { return isDestroy; }

  private:
    bool isDestroy = false;
    engine::ObjectRef train;
};
