#pragma once
// A figure that takes off as the train reaches it: the first time the engine (the object named
// "body") enters its trigger it plays "onTouch" and, unless `stopAudio`, its sound.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class FlyObject : public engine::Component {
  public:
    bool stopAudio = false;  // editor-set: animates silently

    static void reflect(engine::content::Fields<FlyObject>& f);
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    bool flown() const { return isNear; }

  private:
    bool isNear = false;
    engine::ComponentRef<engine::Animator> anime;
};
