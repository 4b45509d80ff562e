/*
 * Every late update centres the camera half a view width to the right of the target, which puts
 * the target on the left edge: target x 10 and half width 8 give camera x 18.
 */
#include "train/follow_camera_stand_in.h"

#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"

void FollowCameraStandIn::reflect(engine::content::Fields<FollowCameraStandIn>& f) {
    f.field("target", &FollowCameraStandIn::target);
}

void FollowCameraStandIn::lateUpdate() {
    const engine::GameObject* t = target.get();
    const auto* cam = gameObject().getComponent<engine::Camera>();
    if (t == nullptr || cam == nullptr) return;
    const float x = t->transform().position().x + cam->halfWidth();
    transform().setPosition({x, 0.f, -2.f});
}
