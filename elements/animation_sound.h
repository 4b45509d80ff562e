#pragma once
// A sound its object's animation plays: the clip's event calls playAudio() (an operation, or
// the event name "playAudio"). Once played, the source is switched off when the train is more
// than 15 units past the element.
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace engine::content

class AnimationSound : public engine::Component, public engine::AnimationEventReceiver {
  public:
    static constexpr float kPassed = -15.f;

    static void reflect(engine::content::Fields<AnimationSound>& f);
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void update() override;
    void onAnimationEvent(std::string_view name) override;

    void playAudio();

    bool near() const { return isNear; }

  private:
    bool isNear = false;
    engine::ObjectRef train;
};
