#include "train/start_anime.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/log.h"

void Start_anime::awake() {
    anime = gameObject().getComponentRef<engine::Animator>();
    if (!anime) engine::Log::error("Start_anime: \"" + gameObject().name() + "\" has no Animator");
    eyesOpenTime = engine().random().range(1.5f, 2.5f);
    eyesClosedTime = engine().random().range(0.15f, 0.25f);
    canBlink = true;
}

void Start_anime::start() {
    // The schedule starts from this figure's first frame rather than from application start:
    // a figure made long after launch would otherwise change its eyes on every physics step
    // until the schedule caught up with the clock. The eyes stay open for one open period first.
    nextBlink = now() + eyesOpenTime;
}

void Start_anime::fixedUpdate() {
    if (!canBlink) return;
    const float t = now();
    if (eyesState == EyesState::EyesOpen && t > nextBlink) {
        CloseEyes();
        nextBlink += eyesClosedTime;
    } else if (eyesState == EyesState::EyesClosed && t > nextBlink) {
        OpenEyes();
        nextBlink += eyesOpenTime;
    }
}

void Start_anime::StartEyesBlinking() {
    // After a long sleep the schedule lies in the past; pick it up at the clock so the eyes
    // reopen at the next step instead of flickering through the missed changes.
    if (!canBlink && nextBlink < now()) nextBlink = now();
    canBlink = true;
}

void Start_anime::Sleep() {
    canBlink = false;
    CloseEyes();
}

void Start_anime::OpenEyes() {
    if (auto* a = anime.get()) a->setTrigger("isBack");
    eyesState = EyesState::EyesOpen;
}

void Start_anime::CloseEyes() {
    if (auto* a = anime.get()) a->setTrigger("isStart");
    eyesState = EyesState::EyesClosed;
}

float Start_anime::now() const {
    return engine().time().timeF();
}
