#pragma once
// A small ride scene for the elements: a camera at the origin, a train body far away, an object
// "GameController" whose (disabled) builder lists burst templates, and clips. Elements are built
// in code on top of it and tapped through the engine's pointer input, as a finger would.
#include <string>
#include <vector>

#include "elements/on_tap_destroy.h"
#include "tests/game/ride_content_fixture.h"

namespace tk_test {

class ElementFixture : public RideContentFixture {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    // Burst templates "burst0" ... with a sprite and a ParticleBurst; clips "pop" (0.2 s) and
    // "long" (1 s). Call load with loadElementScene().
    explicit ElementFixture(int burstTemplates = 2);

    // Loads the scene; `extra` objects join the camera, the train and "GameController".
    bool loadElementScene(json extra = json::array(), std::uint64_t seed = 1);

    // A tappable element: a 1 x 1 trigger, a sprite, a sound of `clip` (none: no clip) and
    // OnTapDestroy with `option`. Started by the next frame.
    engine::GameObject& tapToBurst(const std::string& name, engine::Vec2 at,
                                   OnTapDestroy::ColorList option, const std::string& clip = "pop",
                                   bool bomb = false);

    // Press (and, with `release`, release) the primary pointer over a world point; delivered in
    // the next frame, which is stepped.
    void press(engine::Vec2 world);
    void release(engine::Vec2 world);
    void tap(engine::Vec2 world);

    void step(int frames = 1);
    engine::Engine& e() { return *engine_; }
    engine::GameObject& trainBody() { return *engine_->find("body"); }

  private:
    int burstTemplates_ = 0;
};

}  // namespace tk_test
