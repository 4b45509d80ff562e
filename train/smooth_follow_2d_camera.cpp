/*
 * Eases the camera's x towards a point half a view width right of the target, plus the offset, and
 * pins its height and depth. The half width is cached by measureView() and refreshed when the
 * screen size changes. The move happens in lateUpdate().
 */
#include "train/smooth_follow_2d_camera.h"

#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"

void SmoothFollow2DCamera::reflect(engine::content::Fields<SmoothFollow2DCamera>& f) {
    f.field("target", &SmoothFollow2DCamera::target);
    f.field("offset", &SmoothFollow2DCamera::offset);
    f.field("smoothSpeed", &SmoothFollow2DCamera::smoothSpeed);
}

void SmoothFollow2DCamera::start() {
    measureView();
}

void SmoothFollow2DCamera::measureView() {
    screenWidth_ = engine().screenWidth();
    screenHeight_ = engine().screenHeight();
    const engine::Camera* cam = gameObject().getComponent<engine::Camera>();
    // Falls back to the main camera when this object carries none; with neither, the width is 0
    // and the target is centred instead.
    if (cam == nullptr) cam = engine().mainCamera();
    width = cam != nullptr ? cam->halfWidth() : 0.f;
}

void SmoothFollow2DCamera::lateUpdate() {
    if (engine().screenWidth() != screenWidth_ || engine().screenHeight() != screenHeight_) {
        measureView();
    }
    const engine::GameObject* t = target.get();
    if (t == nullptr) return;
    // Where the target is drawn, so that an interpolated train keeps still against the view.
    const engine::Vec3 desired =
        t->transform().drawnPose().position + offset + engine::Vec3(width, 0.f, 0.f);
    const engine::Vec3 p = transform().position();
    // Covers a fixed fraction of the remaining gap: at 0.125, a camera at 0 heading for 8 goes to
    // 1, then to 1.875.
    const float x =
        engine::lerpClamped(engine::Vec2(p.x, p.y), engine::Vec2(desired.x, desired.y), smoothSpeed)
            .x;
    transform().setPosition({x, kHeight, kDepth});
}
