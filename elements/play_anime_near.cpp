/*
 * Finds the object tagged "body" and its own animator at start, then compares x positions every
 * frame until a one-way flag ends the checks. Without a train at start the update returns at once
 * each time.
 */
#include "elements/play_anime_near.h"

#include "elements/element_checks.h"
#include "engine/animator.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

void PlayAnime_near::reflect(engine::content::Fields<PlayAnime_near>& f) {
    f.field("limit", &PlayAnime_near::limit);
}

std::string PlayAnime_near::validateOnObject(const engine::content::ObjectContent& object) const {
    return element_checks::need(object, {std::type_index(typeid(engine::Animator))}, "anime",
                                "an Animator", "it plays \"isNear\" as the train comes");
}

void PlayAnime_near::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
    anime = gameObject().getComponentRef<engine::Animator>();
}

void PlayAnime_near::update() {
    const engine::GameObject* t = train.get();
    if (isNear || t == nullptr) return;
    const auto* rb = t->getComponent<engine::Rigidbody2D>();
    // A train without a Rigidbody2D counts as standing still and gets the plain limit.
    const float speed = rb != nullptr ? rb->speed() : 0.f;
    // With the default limit of 21 the reach is 26 above speed 8; at exactly 8 it is still 21.
    const float reach = speed > kFastSpeed ? limit + kFastExtra : limit;
    if (transform().position().x - t->transform().position().x < reach) {
        // Set even if the animator is missing, so the trigger is tried once.
        isNear = true;
        if (auto* a = anime.get()) a->setTrigger("isNear");
    }
}
