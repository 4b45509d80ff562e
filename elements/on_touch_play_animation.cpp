/*
 * Answers a press in three steps: animation trigger, engine flag, sound. The early return for the
 * engine comes last but one, so it skips nothing but the sound. The animator is looked up once at
 * start and kept as a reference, while the audio source is looked up at each press.
 */
#include "elements/on_touch_play_animation.h"

#include "elements/element_checks.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "ride/game_manager.h"
#include "train/train_body.h"

std::string OnTouchPlayAnimation::validateOnObject(
    const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    for (const std::string& problem : {element_checks::needCollider(object, "a tap must hit it"),
                                       need(object, {T(typeid(engine::Animator))}, "anime",
                                            "an Animator", "a tap plays its \"onTouch\" animation"),
                                       need(object, {T(typeid(engine::AudioSource))}, "",
                                            "an AudioSource", "a tap plays its sound")}) {
        // The first problem is the one reported: collider, then Animator, then AudioSource.
        if (!problem.empty()) return problem;
    }
    return {};
}

void OnTouchPlayAnimation::start() {
    anime = gameObject().getComponentRef<engine::Animator>();
}

void OnTouchPlayAnimation::onPointerDown(const engine::PointerEvent&) {
    if (auto* a = anime.get()) a->setTrigger("onTouch");
    const bool isEngine = gameObject().name() == "body";
    if (isEngine) GameManager::tapOnEngine = true;
    // One tap, one toot: the engine's TrainBody plays the same source.
    if (isEngine && gameObject().getComponent<TrainBody>() != nullptr) return;
    // Reached by ordinary objects, and also by a "body" that has no TrainBody to play the toot.
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
}
