/*
 * Builds small physics scenes in code on an engine with a fixed seed and a temporary data folder.
 * The helpers place tagged objects at z = 0, and runFor then advances the engine in kDt steps. The
 * folder is declared before the engine in the class, because the engine's configuration is made
 * from it.
 */
#include "tests/game/train_world.h"

#include "app/game_statics.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace tk_test {
namespace {

engine::EngineConfig configIn(const TempDir& dir) {
    engine::EngineConfig c;
    c.dataDir = dir / "data";
    c.frameTime = 0.02f;
    c.seed = 7;
    return c;
}

}  // namespace

TrainWorld::TrainWorld() : e(configIn(dir_)) {
    // Static game state outlives a single test, so each fixture starts by clearing it.
    GameStatics::resetAll();
}

void TrainWorld::runFor(float seconds) {
    // The small slack absorbs rounding: 0.1 s ends after five steps of 0.02, even if their sum
    // falls just short of 0.1.
    const double until = now() + seconds - 1e-6;
    while (now() < until) e.step(kDt);
}

engine::GameObject& TrainWorld::object(const std::string& name, engine::Vec2 at,
                                       const std::string& tag) {
    engine::GameObject& o = e.createObject(name);
    o.setTag(tag);
    o.transform().setPosition({at.x, at.y, 0.f});
    return o;
}

engine::GameObject& TrainWorld::mover(const std::string& name, const std::string& tag,
                                      engine::Vec2 at) {
    // object() opens no scope itself, so this one has to cover the components added after it.
    engine::Engine::BuildScope scope(e);
    engine::GameObject& o = object(name, at, tag);
    o.addComponent<engine::Rigidbody2D>().setGravityScale(0.f);
    o.addComponent<engine::BoxCollider2D>();
    return o;
}

engine::GameObject& TrainWorld::area(const std::string& name, engine::Vec2 at, engine::Vec2 size) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject& o = object(name, at);
    auto& box = o.addComponent<engine::BoxCollider2D>();
    box.setSize(size);
    box.setTrigger(true);
    return o;
}

void TrainWorld::moveTo(engine::GameObject& o, engine::Vec2 at) {
    o.transform().setPosition({at.x, at.y, 0.f});
}

}  // namespace tk_test
