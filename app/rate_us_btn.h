#pragma once
// The rate-us button: places its object 0.4 world units in from the lower-left corner of the
// main camera's view (a camera centred on the world origin) and, when tapped, shows the rate-us
// dialog, whose rate-now leads to the store only through the parental gate.
#include "engine/component.h"

namespace engine {
class Camera;
}
namespace engine::content {
template <class T>
class Fields;
}

class RateUsBtn : public engine::Component {
  public:
    float width = 0.f;  // half the width of the camera's view, world units
    engine::Camera* cam = nullptr;

    static void reflect(engine::content::Fields<RateUsBtn>& f);

    void start() override;
    void ShowRateUs();
};
