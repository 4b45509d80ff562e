#pragma once
// The train's bedtime, when the play-time limit is up (PlayClock): once the ride has reached
// its end platform, night falls over the station (kDuskSeconds) with a moon and twinkling
// stars and a lullaby; when the train has rolled to a stop the driver yawns, falls asleep and
// little Zzz rise over the cab. The ride's
// canvases (its buttons, also the end menu when it opens later) are put away, so the next ride
// waits; the scene stays alive and gentle. Only the grown-up icon beside it leads on: a passed
// parental gate wakes the train (WakeUp: the play time starts over, the buttons come back, the
// music too) and opens the parents' corner. Placed from the shared template "Bedtime".
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/sequence.h"

namespace engine {
class Animator;
class Image;
class AudioSource;
struct AudioClip;
class Engine;
namespace content {
template <class T>
class Fields;
}
}  // namespace engine

class Bedtime : public engine::Component {
  public:
    static constexpr const char* kTemplate = "Bedtime";
    static constexpr float kYawnSeconds = 1.6f;
    static constexpr float kDuskSeconds = 2.5f;
    // The driver yawns once the train has stood still this long (or at the latest after
    // kLongestRunIn seconds of running in).
    static constexpr float kStillSeconds = 0.5f;
    static constexpr float kLongestRunIn = 15.f;
    static constexpr const char* kYawnClip = "yawn";

    // Editor-set.
    engine::ComponentRef<engine::AudioSource> lullaby;  // its clip; plays here without music
    engine::ObjectRef zzz;  // shown once asleep; its parent is kept over the driver's head
    engine::ComponentRef<engine::Image> shade;  // the night over the scene, faded in
    engine::Color nightSky{0.07f, 0.1f, 0.23f, 1.f};

    // Puts the train to bed (once per scene); `driver` may be null.
    static Bedtime* begin(engine::Engine& e, engine::Animator* driver);

    static void reflect(engine::content::Fields<Bedtime>& f);

    void start() override;
    void lateUpdate() override;

    // The grown-up's way on, after a passed gate.
    void WakeUp();

    bool asleep() const { return asleep_; }
    // Canvases of the scene that bedtime put away, to give back at WakeUp.
    std::size_t hiddenCanvases() const { return hidden_.size(); }

  private:
    engine::Sequence fallAsleep();
    void dusk();
    void putRideCanvasesAway();
    void followCamera();
    engine::AudioSource* musicSource() const;

    engine::ComponentRef<engine::Animator> driver_;
    std::vector<engine::ObjectRef> hidden_;
    const engine::AudioClip* rideClip_ = nullptr;
    bool musicWasPlaying_ = false;
    engine::Color daySky_{};
    float shadeAlpha_ = 0.f;  // the shade's authored alpha, reached at the end of the dusk
    double since_ = 0.0;
    bool asleep_ = false;
};
