#pragma once
// A wheel of the train: sweeps away the blocks and stones it runs into.
#include "engine/component.h"

class TrainWheel : public engine::Component {
  public:
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
