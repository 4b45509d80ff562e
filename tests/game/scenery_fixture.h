#pragma once
// A tiny ride scene for the approach-triggered scenery: the element fixture's camera, train body
// and burst effects, plus small item templates ("item0" ... "item7", "snow_flower", "bomb",
// hanging fruit "hang0" ... "hang3" with their sound on a child), pictures for the pipes and
// tunnels and five distinct tap sounds "s0" ... "s4". The train gets a body and a collider so
// that tests can place it and give it a speed.
#include <string>
#include <vector>

#include "engine/object_ref.h"
#include "tests/game/element_fixture.h"

namespace engine {
class Rigidbody2D;
struct AudioClip;
}  // namespace engine

namespace tk_test {

class SceneryFixture : public ElementFixture {
  protected:
    SceneryFixture();

    // Loads the scene with `objects` and makes the train a body that nothing else moves.
    bool loadScenery(json objects, std::uint64_t seed = 1);

    // Puts the train at `at` with velocity `velocity`.
    void trainAt(engine::Vec2 at, engine::Vec2 velocity = {0.f, 0.f});
    // Steps frames for `seconds` of game time.
    void stepSeconds(float seconds);

    // The tap sounds "s0" ... "s<n-1>" as the shared list a builder publishes.
    void publishTapSounds(int n);
    const engine::AudioClip* clip(const std::string& name) const;

    // An authored object with `components` at `at`.
    static json object(const std::string& name, engine::Vec2 at, json components);
    static json refs(const std::vector<std::string>& names) { return templateRefs(names); }
    static json spriteRef(const std::string& name) { return {{"sprite", name}}; }

    static bool alive(const engine::ObjectRef& ref) { return ref.get() != nullptr; }
    static std::string templateOf(const engine::GameObject& copy);

    engine::Rigidbody2D* trainBody_ = nullptr;
};

}  // namespace tk_test
