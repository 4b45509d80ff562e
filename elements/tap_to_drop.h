#pragma once
// An object hanging from its parent (the hanging point) on a spring joint drawn as a line. As
// the train comes within `limit` (17) of the hanging point horizontally, the line goes and the
// spring lets go, so the object falls; once the train is more than 20 away, on either side, it
// is removed. Its own sound, when it carries one, plays as it lets go.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class LineRenderer;
class SpringJoint2D;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class TapToDrop : public engine::Component {
  public:
    static constexpr float kRemoveDistance = 20.f;

    float limit = 17.f;

    static void reflect(engine::content::Fields<TapToDrop>& f);
    std::string validateContent() const override;
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    bool released() const { return isNear; }

  private:
    void followLine();
    float hangingX() const;

    engine::ComponentRef<engine::LineRenderer> lr;
    engine::ComponentRef<engine::SpringJoint2D> springJoint;
    engine::ObjectRef train;
    bool isNear = false;
    bool removed_ = false;
};
