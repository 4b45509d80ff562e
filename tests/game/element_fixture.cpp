/*
 * Assembles a small ride scene from JSON, adds tappable elements to it in code and drives them
 * with pointer input. The constructor only registers templates and clips; loadElementScene() has
 * to run before tapToBurst() or a tap, since these need the engine and its camera. Pressing and
 * releasing each step one frame themselves.
 */
#include "tests/game/element_fixture.h"

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/input.h"
#include "engine/physics/collider2d.h"
#include "engine/sprite_renderer.h"

namespace tk_test {

// The count is kept because loadElementScene() later rebuilds the same names: with 2, both places
// use "burst0" and "burst1".
ElementFixture::ElementFixture(int burstTemplates) : burstTemplates_(burstTemplates) {
    for (int k = 0; k < burstTemplates; ++k) {
        segment("burst" + std::to_string(k), 0.f,
                {{{"type", "SpriteRenderer"}},
                 {{"type", "ParticleBurst"}, {"count", 8}, {"lifetime", 0.5}}});
    }
    clip("pop", 0.2f);
    clip("long", 1.f);
}

bool ElementFixture::loadElementScene(json extra, std::uint64_t seed) {
    json objects = cameraAndBody();
    json effects = json::array();
    for (int k = 0; k < burstTemplates_; ++k)
        effects.push_back(templateRef("burst" + std::to_string(k)));
    objects.push_back(
        {{"name", "GameController"},
         {"components",
          {{{"type", "GameController"}, {"enabled", false}, {"disappearEffects", effects}}}}});
    for (auto& o : extra) objects.push_back(o);
    return load(objects, seed);
}

engine::GameObject& ElementFixture::tapToBurst(const std::string& name, engine::Vec2 at,
                                               OnTapDestroy::ColorList option,
                                               const std::string& clip, bool bomb) {
    engine::Engine::BuildScope scope(*engine_);
    engine::GameObject& o = engine_->createObject(name);
    o.transform().setPosition({at.x, at.y, 0.f});
    auto& box = o.addComponent<engine::BoxCollider2D>();
    box.setTrigger(true);
    o.addComponent<engine::SpriteRenderer>();
    auto& source = o.addComponent<engine::AudioSource>();
    // With no sound on awake, a playing source means that something started it later.
    source.playOnAwake = false;
    // An empty name leaves the source without a clip and skips the content lookup.
    source.clip = clip.empty() ? nullptr : engine_->content()->findClip(clip);
    auto& burst = o.addComponent<OnTapDestroy>();
    burst.option = option;
    burst.isBomb = bomb;
    return o;
}

void ElementFixture::press(engine::Vec2 world) {
    const engine::Vec2 screen = engine_->mainCamera()->worldToScreen(world);
    engine_->input().queue({engine::PointerPhase::Down, 0, screen});
    step();
}

void ElementFixture::release(engine::Vec2 world) {
    const engine::Vec2 screen = engine_->mainCamera()->worldToScreen(world);
    engine_->input().queue({engine::PointerPhase::Up, 0, screen});
    step();
}

void ElementFixture::tap(engine::Vec2 world) {
    // A tap spans two frames. The screen point is worked out afresh for the release, so a camera
    // that moved during the press frame still gets the right pixel.
    press(world);
    release(world);
}

void ElementFixture::step(int frames) {
    for (int k = 0; k < frames; ++k) engine_->step(kFrame);
}

}  // namespace tk_test
