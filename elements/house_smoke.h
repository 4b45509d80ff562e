#pragma once
// Puts one copy of its smoke template on the house's chimney when the house starts, as a child
// of the house, at height 3.04; the chimney's x depends on whether the house is mirrored by a
// turn about the vertical axis.
#include <string>

#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
class Template;
}  // namespace engine::content

class House_Smoke : public engine::Component {
  public:
    static constexpr float kChimneyY = 3.04f;
    static constexpr float kChimneyOffset = -1.82f;
    static constexpr float kMirroredOffset = 3.52f - 1.6f;

    // Editor-set.
    const engine::content::Template* smoke = nullptr;

    static void reflect(engine::content::Fields<House_Smoke>& f);
    std::string validateContent() const override;

    void start() override;

    // The smoke's x as placed.
    float smokeX() const { return x; }

  private:
    float x = 0.f;
};
