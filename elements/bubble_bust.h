#pragma once
// Bubbles that appear as the train nears: once the train is within 10 units, a row of 5 to 9
// bubbles (copies of bubble template 0) is made, starting 8 units ahead of the element, 2 units
// apart, at height -2.5, as its children, each of a random size between half and full.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
class Template;
}  // namespace engine::content

class BubbleBust : public engine::Component {
  public:
    using TemplateRef = const engine::content::Template*;
    static constexpr float kNear = 10.f;
    static constexpr float kAhead = 8.f;
    static constexpr float kSpacing = 2.f;
    static constexpr float kHeight = -2.5f;

    // Editor-set: only entry 0 is used.
    engine::RecycledList<TemplateRef> bubbles;

    static void reflect(engine::content::Fields<BubbleBust>& f);
    std::string validateContent() const override;

    void start() override;
    void update() override;
    void onPointerClick(const engine::PointerEvent& event) override;

    bool near() const { return isNear; }
    std::int32_t made() const { return i; }

  private:
    void spawn();

    engine::ObjectRef train;
    bool isNear = false;
    std::int32_t i = 0;
};
