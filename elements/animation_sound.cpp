/*
 * Plays the object's audio source on an animation event or a direct operation call, then watches
 * the train and silences the source once it has gone by. playAudio() arms update() by setting
 * isNear and looking up the object tagged "body".
 */
#include "elements/animation_sound.h"

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"

void AnimationSound::reflect(engine::content::Fields<AnimationSound>& f) {
    f.operation("playAudio", &AnimationSound::playAudio);
}

std::string AnimationSound::validateOnObject(const engine::content::ObjectContent& object) const {
    return element_checks::need(object, {std::type_index(typeid(engine::AudioSource))}, "",
                                "an AudioSource", "its animation plays it");
}

void AnimationSound::onAnimationEvent(std::string_view name) {
    if (name == "playAudio") playAudio();
}

void AnimationSound::playAudio() {
    isNear = true;
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void AnimationSound::update() {
    const engine::GameObject* t = train.get();
    if (!isNear || t == nullptr) return;
    // With the element at x = 100 and the train at 116, the difference is -16, below -15, so the
    // source is disabled. isNear stays set, so this repeats each frame while the train is that far
    // ahead.
    if (transform().position().x - t->transform().position().x < kPassed) {
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
            source->setEnabled(false);
        }
    }
}
