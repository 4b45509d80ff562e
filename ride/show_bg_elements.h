#pragma once
// Dresses a list-based ride's segment copy when it starts. Here: the featured element, taken
// from the element sequence on the "GameController" object and placed ahead of the segment's
// middle. The fixed elements, the decor row and the planet are added in start() around it.
#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
namespace content {
class Template;
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class Show_Bg_Elements : public engine::Component {
  public:
    static constexpr float kFeaturedAhead = 6.f;  // beyond the segment's middle

    // Editor-set.
    bool isShow = true;

    static void reflect(engine::content::Fields<Show_Bg_Elements>& f);

    void start() override;

    // Places a copy of g at (segment x + x, y) as a child of this segment.
    engine::GameObject* createElement(const engine::content::Template* g, float x, float y);

  private:
    void showFeaturedElement();
};
