#pragma once
// Blinks a figure's eyes (the dinosaur driver, for one): open for eyesOpenTime, closed for
// eyesClosedTime, on a schedule checked every physics step.
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
}

class Start_anime : public engine::Component {
  public:
    enum class EyesState { EyesOpen = 0, EyesClosed = 1 };

    // Drawn at wake; tests may set them before the first frame.
    float eyesOpenTime = 2.f;
    float eyesClosedTime = 0.2f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // Bound in the scene.
    void StartEyesBlinking();
    void Sleep();

    EyesState state() const { return eyesState; }
    bool blinking() const { return canBlink; }
    float nextChange() const { return nextBlink; }

  private:
    void OpenEyes();
    void CloseEyes();
    float now() const;

    bool canBlink = false;
    EyesState eyesState = EyesState::EyesOpen;
    // Game time of the next change; it advances by the durations, never from the clock.
    float nextBlink = 0.f;
    engine::ComponentRef<engine::Animator> anime;
};
