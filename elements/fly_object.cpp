/*
 * The first entry by the train sets a flag, fires the animation trigger and then plays the sound
 * if one is wanted. The load check follows the same choice, so a silent figure needs no
 * AudioSource.
 */
#include "elements/fly_object.h"

#include "elements/element_checks.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"

void FlyObject::reflect(engine::content::Fields<FlyObject>& f) {
    f.field("stopAudio", &FlyObject::stopAudio);
}

std::string FlyObject::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    // The texts are all built first, then the earliest problem in list order is returned.
    for (const std::string& problem :
         {element_checks::needCollider(object, "the train enters its trigger"),
          need(object, {T(typeid(engine::Animator))}, "anime", "an Animator",
               "it plays \"onTouch\" as the train reaches it"),
          stopAudio ? std::string()
                    : need(object, {T(typeid(engine::AudioSource))}, "stopAudio", "an AudioSource",
                           "its sound as it takes off; set stopAudio for none")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

void FlyObject::start() {
    anime = gameObject().getComponentRef<engine::Animator>();
}

void FlyObject::onTriggerEnter2D(engine::Collider2D& other) {
    // The flag is never reset, so a second entry by the train does nothing; other objects leave it
    // untouched.
    if (isNear || other.gameObject().name() != "body") return;
    isNear = true;
    if (auto* a = anime.get()) a->setTrigger("onTouch");
    if (stopAudio) return;
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
}
