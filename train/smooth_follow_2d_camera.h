#pragma once
// Camera follow: keeps the target at the left edge of the view (shifted by offset), easing
// towards it by a fixed fraction per frame; the camera's height and depth never change. The
// view's width follows the screen's shape, so a window resized during a ride is framed as one
// that started at that size.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class SmoothFollow2DCamera : public engine::Component {
  public:
    engine::ObjectRef target;  // editor-set: the train
    engine::Vec3 offset{0.f};
    float smoothSpeed = 0.125f;  // per frame, not scaled by the frame time
    float width = 0.f;           // half the visible width, at start and whenever the screen changes

    static void reflect(engine::content::Fields<SmoothFollow2DCamera>& f);

    void start() override;
    void lateUpdate() override;

    static constexpr float kHeight = 0.f;
    static constexpr float kDepth = -2.f;

  private:
    void measureView();

    int screenWidth_ = 0;
    int screenHeight_ = 0;
};
