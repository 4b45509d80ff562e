#pragma once
// A weight on a spring that kicks out once as the train comes within 22 units: a push of
// `force` along x on its child tagged "Weight" (the last such child). Its own sound, when the
// weight carries one, plays with the kick; a LineRenderer on this object, when there is one, is
// drawn as a coil from here to the weight.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class LineRenderer;
class Rigidbody2D;
namespace content {
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class Spring_Element : public engine::Component {
  public:
    static constexpr float kNearDistance = 22.f;
    static constexpr int kCoilTurns = 7;

    float force = -100000.f;  // editor-set

    static void reflect(engine::content::Fields<Spring_Element>& f);

    void start() override;
    void update() override;

    // Adds the force (force, 0) to the weight (a scene binding may call it again).
    void onEnter();

    bool near() const { return isNear; }
    engine::Rigidbody2D* weight() const { return rb.get(); }

  private:
    void drawCoil();

    engine::ObjectRef train;
    bool isNear = false;
    engine::ComponentRef<engine::Rigidbody2D> rb;
    engine::ComponentRef<engine::LineRenderer> coil_;
};
