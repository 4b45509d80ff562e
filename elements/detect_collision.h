#pragma once
// Plays its object's "isClick" animation when its collider is pressed.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
namespace content {
struct ObjectContent;
}
}  // namespace engine

class DetectCollision : public engine::Component {
  public:
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void onMouseDown() override;
    void onMouseUp() override;

  private:
    engine::ComponentRef<engine::Animator> anim;
};
