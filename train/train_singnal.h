#pragma once
// A signal beside the track. A train body entering its area takes the train out of the child's
// control (the drives run it in slowly) for 8 seconds; then the signal clears: it animates,
// sounds and removes its stop object.
//
// One hold per passage of the train: the bodies that follow the first into the area belong to
// the same passage and start no hold of their own; the signal holds again only once every body
// has gone past its area. A hold that ends after the train has reached the end platform leaves
// the end flags set: the ride's end goes on (run-in, end menu).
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
    void update() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    // A train is passing: from the entry that started a hold until every body is past the area.
    bool passing() const { return passing_; }

  private:
    engine::Sequence hold();
    // The x beyond which a body has gone past the area.
    float areaRightEdge() const;
    bool passing_ = false;
    bool holding_ = false;
    void playAudio();
};
