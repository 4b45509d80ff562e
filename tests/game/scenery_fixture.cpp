/*
 * Writes item, hanging-fruit, picture and sound content for ride scenery tests, then puts a
 * physical train into the loaded scene. The constructor only prepares content; loadScenery loads
 * the scene and fills trainBody_, which trainAt dereferences, so it must succeed first. Clip
 * lookups go through the engine's content, so they too need a loaded engine.
 */
#include "tests/game/scenery_fixture.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/library.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_controller.h"

namespace tk_test {
namespace {

// A released item: a body the air slows at once (so it stays near where it was put), a trigger,
// a picture, a sound and the tap-to-burst behaviour. Its rotation is frozen, so that a release
// that frees it shows.
nlohmann::json itemComponents(bool bomb = false) {
    nlohmann::json c = {
        {{"type", "Rigidbody2D"}, {"gravityScale", 0}, {"linearDrag", 5}, {"freezeRotation", true}},
        {{"type", "CircleCollider2D"}, {"radius", 0.3}, {"isTrigger", true}},
        {{"type", "SpriteRenderer"}},
        {{"type", "AudioSource"}, {"clip", {{"clip", "pop"}}}, {"playOnAwake", false}}};
    if (bomb) c.push_back({{"type", "Animator"}});
    c.push_back({{"type", "OnTapDestroy"}, {"isBomb", bomb}});
    return c;
}

}  // namespace

SceneryFixture::SceneryFixture() {
    for (int k = 0; k < 8; ++k) segment("item" + std::to_string(k), 0.f, itemComponents());
    segment("snow_flower", 0.f, itemComponents());
    segment("bomb", 0.f, itemComponents(true));
    for (int k = 0; k < 4; ++k) {
        const std::string name = "hang" + std::to_string(k);
        // The root carries no components: trigger, picture and sound all sit on the "fruit" child.
        dir_.write("content/templates/" + name + ".json",
                   json{{"name", name},
                        {"children",
                         {{{"name", "fruit"},
                           {"components",
                            {{{"type", "BoxCollider2D"}, {"isTrigger", true}},
                             {{"type", "SpriteRenderer"}},
                             {{"type", "AudioSource"},
                              {"clip", {{"clip", "pop"}}},
                              {"playOnAwake", false}}}}}}}}
                       .dump());
    }
    for (const char* name : {"snowflake-pipe", "plain-pipe", "look0", "look1", "look2"}) {
        sprite(name);
    }
    // The qualified call is needed because SceneryFixture::clip hides the base's. The second
    // argument runs from 0.1 for "s0" to 0.5 for "s4", so the clips differ.
    for (int k = 0; k < 5; ++k) ElementFixture::clip("s" + std::to_string(k), 0.1f * (k + 1));
}

// On a failed load it returns early, leaving trainBody_ unchanged.
bool SceneryFixture::loadScenery(json objects, std::uint64_t seed) {
    if (!loadElementScene(std::move(objects), seed)) return false;
    engine::Engine::BuildScope scope(*engine_);
    engine::GameObject& body = trainBody();
    trainBody_ = &body.addComponent<engine::Rigidbody2D>();
    trainBody_->setGravityScale(0.f);
    auto& box = body.addComponent<engine::BoxCollider2D>();
    box.setSize({1.f, 1.f});
    return true;
}

void SceneryFixture::trainAt(engine::Vec2 at, engine::Vec2 velocity) {
    trainBody_->moveTo(at);
    trainBody_->setVelocity(velocity);
}

// Rounds to the nearest frame count: a quotient of 29.9999 gives 30 steps, where a bare cast would
// give 29.
void SceneryFixture::stepSeconds(float seconds) {
    step(static_cast<int>(std::lround(seconds / kFrame)));
}

// Clears first, so a repeated call replaces the shared list. Keep n within 0 to 5, the clips the
// constructor makes.
void SceneryFixture::publishTapSounds(int n) {
    GameController::tapSounds.clear();
    for (int k = 0; k < n; ++k) GameController::tapSounds.push_back(clip("s" + std::to_string(k)));
}

const engine::AudioClip* SceneryFixture::clip(const std::string& name) const {
    return engine_->content()->findClip(name);
}

SceneryFixture::json SceneryFixture::object(const std::string& name, engine::Vec2 at,
                                            json components) {
    return {{"name", name}, {"position", {at.x, at.y, 0}}, {"components", std::move(components)}};
}

// Pass only instantiated copies, because the cut goes by length: "bomb(Clone)" gives "bomb", but a
// bare "snow_flower" would give "snow".
std::string SceneryFixture::templateOf(const engine::GameObject& copy) {
    const std::string& n = copy.name();
    const std::string suffix = "(Clone)";
    return n.size() > suffix.size() ? n.substr(0, n.size() - suffix.size()) : n;
}

}  // namespace tk_test
