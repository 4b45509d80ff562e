#pragma once
// Touch drive on pointer events: a press or drag on this object ahead of the train pushes every
// body forward, one behind the train brakes a slow train to a stop. The parent's x marks
// "behind"; the first body's x marks "ahead". While GameManager::isEnd holds, touch is ignored
// and the first body is run in at about 3 units per second.
//
// The object needs a collider that the presses hit (the scenes give it a large trigger box).
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class Move_Train : public engine::Component {
  public:
    bool isLeftPressed = false;
    bool isRightPressed = false;
    float torque = 100.f;
    float speedLimit = 50.f;
    // Captured when the component starts; element 0 is the first body.
    std::vector<engine::ObjectRef> Ebody;

    static void reflect(engine::content::Fields<Move_Train>& f);

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    // An on-screen drive button's press and release.
    void move() { isRightPressed = true; }
    void stop() { isRightPressed = false; }

    static constexpr float kForceDrop = 0.5f;  // forces act this far below each body
    static constexpr float kRunInSpeed = 3.f;

  private:
    // The parent's x (this object's own when it has no parent).
    float referenceX() const;
};
