#pragma once
// Touch drive that polls the primary pointer anywhere on the screen: a press ahead of the
// engine object pushes every body forward (and plays the train's sound on this object's audio
// source), one behind it brakes a slow train to a stop; both last until the release. While an
// interactive object is held (tapObjTouch) the train is not pushed. While GameManager::isEnd
// holds, touch is ignored and the first body runs in at 5 or 3.5 units per second.
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}

class MoveTrainByTouch : public engine::Component {
  public:
    // Set while an interactive object (a block, a weight) is pressed or dragged.
    static inline bool tapObjTouch = false;

    engine::ObjectRef trainEngine;  // editor-set: the side of a press is decided against it
    float torque = 10.f;
    float speedLimit = 12.f;
    bool isBack = false;
    bool isForward = false;
    // Captured when the component wakes; element 0 is the first body.
    std::vector<engine::ObjectRef> Ebody;

    static void reflect(engine::content::Fields<MoveTrainByTouch>& f);

    void awake() override;
    void update() override;

    static constexpr float kForceDrop = 2.f;  // forces act this far below each body
    static constexpr float kFastRunInSpeed = 5.f;
    static constexpr float kRunInSpeed = 3.5f;

  private:
    void playAudio();
    void runIn();
    bool warnedNoEngine_ = false;
};
