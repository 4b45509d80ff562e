/*
 * Sets up the engine, main camera and gravity-free boxes for the drive tests, and turns world x
 * positions into pointer events. press(), moveTo() and release() only queue an event, so a test
 * has to call step() afterwards for the engine to act on it. Game statics are reset on both sides
 * of a test, because they outlive the engine.
 */
#include "tests/game/drive_fixture.h"

#include "app/game_statics.h"
#include "engine/camera.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace tk_test {
namespace {

engine::EngineConfig configIn(const TempDir& dir) {
    engine::EngineConfig c;
    c.dataDir = dir / "data";
    c.frameTime = DriveFixture::kDt;
    c.screenWidth = 1920;
    c.screenHeight = 1080;
    // A fixed seed keeps runs repeatable.
    c.seed = 3;
    return c;
}

}  // namespace

// dir_ is declared before e in the class, so the folder exists by the time configIn() builds a
// path from it.
DriveFixture::DriveFixture() : e(configIn(dir_)) {
    GameStatics::resetAll();
    camera = &e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition({0.f, 0.f, -2.f});
    camera->addComponent<engine::Camera>().orthographicSize = 5.f;
}

DriveFixture::~DriveFixture() {
    GameStatics::resetAll();
}

engine::GameObject& DriveFixture::body(const std::string& name, engine::Vec2 at,
                                       const std::string& tag) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject& o = e.createObject(name);
    o.setTag(tag);
    o.transform().setPosition({at.x, at.y, 0.f});
    auto& r = o.addComponent<engine::Rigidbody2D>();
    r.setGravityScale(0.f);
    r.setAngularDrag(0.f);
    o.addComponent<engine::BoxCollider2D>();
    return o;
}

engine::Rigidbody2D& DriveFixture::rb(engine::GameObject& o) {
    return *o.getComponent<engine::Rigidbody2D>();
}

void DriveFixture::step(int frames) {
    for (int k = 0; k < frames; ++k) e.step(kDt);
}

engine::Vec2 DriveFixture::screenAt(float worldX) const {
    const auto* cam = camera->getComponent<engine::Camera>();
    return cam->worldToScreen({worldX, 0.f});
}

void DriveFixture::press(float worldX) {
    // press, moveTo and release share pointer 0, which makes them one gesture.
    e.input().queue({engine::PointerPhase::Down, 0, screenAt(worldX)});
}

void DriveFixture::moveTo(float worldX) {
    e.input().queue({engine::PointerPhase::Move, 0, screenAt(worldX)});
}

void DriveFixture::release(float worldX) {
    e.input().queue({engine::PointerPhase::Up, 0, screenAt(worldX)});
}

}  // namespace tk_test
