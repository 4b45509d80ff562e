/*
 * Resets the per-ride tap state in start() and caches the Animator that later taps trigger.
 * Pointer and collision callbacks then work independently, and a missing animator, button or audio
 * source skips just that effect.
 */
#include "train/train_body.h"

#include "elements/pipe.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"

void TrainBody::reflect(engine::content::Fields<TrainBody>& f) {
    f.field("obj", &TrainBody::obj);
    f.field("playBtn", &TrainBody::playBtn);
}

void TrainBody::start() {
    // These flags and the count are static, so they outlive this object; without the reset a new
    // ride would begin with the last ride's values.
    trainTapStatus = false;
    Pipe::pipeTapStatus = false;
    tapObjectCount = 0;
    if (engine::GameObject* o = obj.get()) anime = o->getComponentRef<engine::Animator>();
    if (!anime) engine::Log::warning("TrainBody: \"obj\" has no Animator; taps will not animate");
    if (engine::GameObject* button = playBtn.get()) button->setActive(false);
}

void TrainBody::onPointerDown(const engine::PointerEvent&) {
    trainTapStatus = true;
    if (auto* a = anime.get()) a->setTrigger("onTouch");
    // start() hides the button, so the first tap shows it and the second hides it again.
    if (engine::GameObject* button = playBtn.get()) button->setActive(!button->activeSelf());
    playAudio();
}

void TrainBody::onCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.other.get();
    if (other == nullptr || !other->compareTag("bomb")) return;
    if (auto* a = other->getComponent<engine::Animator>()) a->setTrigger("isTouch");
    // Repeated contacts queue further delayed destructions; the earliest one wins.
    engine().destroy(*other, kBombDelay);
}

void TrainBody::playAudio() {
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
}
