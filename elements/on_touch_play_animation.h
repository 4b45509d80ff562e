#pragma once
// A tap plays its object's "onTouch" animation and its own sound. On the train's engine (the
// object named "body") it also records the engine tap for the ride's statistics; there the
// engine's own tap already plays the toot (TrainBody), so it leaves the sound to that.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
class AudioSource;
namespace content {
struct ObjectContent;
}
}  // namespace engine

class OnTouchPlayAnimation : public engine::Component {
  public:
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void onPointerDown(const engine::PointerEvent& event) override;

  private:
    engine::ComponentRef<engine::Animator> anime;
};
