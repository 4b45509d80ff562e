#pragma once
// An object the child picks up and moves: pressed, it floats (gravity off) and follows the
// finger at the offset where it was taken; let go, it falls again with the finger's last
// speed. Its own sound, when it carries one, plays as it is picked up. It leaves the drive
// alone, so dragging it ahead of the engine also drives the train.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class Rigidbody2D;
namespace content {
struct ObjectContent;
}  // namespace content
}  // namespace engine

class DragObject : public engine::Component {
  public:
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void onDisable() override;
    void onMouseDown() override;
    void onMouseDrag() override;
    void update() override;
    void onMouseUp() override;

    bool dragging() const { return dragging_; }

  private:
    void letGo();

    engine::Vec3 screenPoint{0.f};
    engine::Vec3 offset{0.f};
    engine::ComponentRef<engine::Rigidbody2D> rb;
    engine::Vec2 dragAt_{0.f};
    bool dragging_ = false;
    bool dragPending_ = false;  // a drag frame came; placed in update()
};
