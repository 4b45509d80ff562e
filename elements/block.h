#pragma once
// The block handler: an object tagged "block" that lands on it becomes a "stone", plays its own
// sound, gets a small push up (0, torque) and goes 6 seconds later (at once while the ride is
// ending). Pressing the handler holds the screen-polling drive until the release (HeldToy).
#include <string>

#include "elements/held_toy.h"
#include "engine/component.h"

namespace engine {
namespace content {
template <class T>
class Fields;
class Template;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class Block : public engine::Component {
  public:
    static constexpr float kStoneLifetime = 6.f;

    float torque = 0.1f;  // the upward push given to a new stone
    // Editor-set; kept for the content, no behaviour uses it.
    const engine::content::Template* disappearEffect = nullptr;

    static void reflect(engine::content::Fields<Block>& f);
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    void onDisable() override;
    void onDestroy() override;

    bool held() const { return hold_.held(); }

  private:
    HeldToy hold_;
};
