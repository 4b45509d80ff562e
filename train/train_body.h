#pragma once
// The train's engine: a tap animates it, plays its sound and toggles a button; it sets off the
// bombs it runs into. It also owns the ride's tap statistics and resets them when a ride starts.
#include <cstdint>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

class TrainBody : public engine::Component {
  public:
    static constexpr float kBombDelay = 1.5f;

    // The engine was tapped at least once in this ride.
    static inline bool trainTapStatus = false;
    // Presses on tap-to-burst elements in this ride.
    static inline std::int32_t tapObjectCount = 0;

    // Editor-set.
    engine::ObjectRef obj;      // its animator reacts to a tap on the engine
    engine::ObjectRef playBtn;  // may be absent

    static void reflect(engine::content::Fields<TrainBody>& f);

    void start() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

  private:
    void playAudio();

    engine::ComponentRef<engine::Animator> anime;
};
