#pragma once
// A small sparkle where a tap lands on nothing that answers it (empty sky or ground, or the
// train's wide touch pad), so that every tap of a child shows something in the next frame. It
// watches the primary pointer's presses; a press on an object with a component that reacts to
// pointers (an element, the engine, a button) is that object's to answer.
#include <string>

#include "engine/component.h"

namespace engine::content {
class Template;
template <class T>
class Fields;
}  // namespace engine::content

class TapSparkle : public engine::Component {
  public:
    // Editor-set: a short burst that removes itself (a ParticleBurst).
    const engine::content::Template* sparkle = nullptr;

    static void reflect(engine::content::Fields<TapSparkle>& f);
    std::string validateContent() const override;

    void update() override;

    // Whether a press on `hit` (nullptr: nothing) leaves the tap unanswered.
    static bool unanswered(const engine::GameObject* hit);

    int sparkles() const { return sparkles_; }

  private:
    int sparkles_ = 0;
};
