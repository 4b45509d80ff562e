#pragma once
// The train's chug follows its speed: a looping chug on this object's AudioSource that is
// silent while the train stands and grows to `loudest` at `fullSpeed`, easing so that a bump
// does not make it jump. The speed is how far the engine really went since the last frame (a
// drive pressing it against a barrier gives it a velocity but no motion).
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class AudioSource;
class Rigidbody2D;
namespace content {
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

class TrainChug : public engine::Component {
  public:
    // Editor-set.
    engine::ComponentRef<engine::Rigidbody2D> train;  // the engine's body
    float fullSpeed = 8.f;                            // units per second
    float loudest = 0.45f;
    float easing = 0.1f;  // of the way to the target volume per frame

    static void reflect(engine::content::Fields<TrainChug>& f);

    void start() override;
    void update() override;

    // The volume the chug heads for at `speed`.
    float targetVolume(float speed) const;

  private:
    engine::ComponentRef<engine::AudioSource> source_;
    float lastX_ = 0.f;
    bool measured_ = false;
};
