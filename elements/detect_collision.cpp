/*
 * Start keeps a reference to the Animator, a press fires its trigger, and a release only writes a
 * log line. The load check asks for the collider before the Animator and returns the first
 * problem, so one error shows at a time.
 */
#include "elements/detect_collision.h"

#include "elements/element_checks.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"

std::string DetectCollision::validateOnObject(const engine::content::ObjectContent& object) const {
    if (std::string e = element_checks::needCollider(object, "a press must hit it"); !e.empty()) {
        return e;
    }
    return element_checks::need(object, {std::type_index(typeid(engine::Animator))}, "anim",
                                "an Animator", "it plays \"isClick\" when pressed");
}

void DetectCollision::start() {
    anim = gameObject().getComponentRef<engine::Animator>();
}

void DetectCollision::onMouseDown() {
    engine::Log::debug("Enetr......");
    if (auto* a = anim.get()) a->setTrigger("isClick");
}

void DetectCollision::onMouseUp() {
    engine::Log::debug("Exit......");
}
