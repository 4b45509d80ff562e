#pragma once
// A bubble that goes at once when clicked (pressed and released on it).
#include "engine/component.h"

class BubblePop : public engine::Component {
  public:
    void onPointerClick(const engine::PointerEvent& event) override;
};
