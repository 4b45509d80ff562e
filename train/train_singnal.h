#pragma once
// A signal beside the track. A train body entering its area takes the train out of the child's
// control (the drives run it in slowly) for 8 seconds; then the signal clears: it animates,
// sounds and removes its stop object.
#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {
class Animator;
class AudioSource;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

class TrainSingnal : public engine::Component {
  public:
    static constexpr float kHoldSeconds = 8.f;

    // Editor-set; all required.
    engine::ObjectRef stop;
    engine::ComponentRef<engine::Animator> anime;
    engine::ComponentRef<engine::AudioSource> audio;

    static void reflect(engine::content::Fields<TrainSingnal>& f);

    void start() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

  private:
    engine::Sequence hold();
    void playAudio();
};
