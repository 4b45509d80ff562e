/*
 * Releases a row of bubbles once, when the train first comes close. start() finds the train by its
 * "body" tag, update() checks the distance each frame, and spawn() stores the bubble count in i,
 * which also marks the work as done.
 */
#include "elements/bubble_bust.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"

void BubbleBust::reflect(engine::content::Fields<BubbleBust>& f) {
    f.field("bubbles", &BubbleBust::bubbles);
}

std::string BubbleBust::validateContent() const {
    if (bubbles.empty() || bubbles.front() == nullptr) {
        return "field \"bubbles\": needs a bubble template at [0]";
    }
    return {};
}

void BubbleBust::start() {
    i = 0;
    isNear = false;
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void BubbleBust::update() {
    const engine::GameObject* t = train.get();
    if (t == nullptr || i != 0) return;
    const engine::Vec2 here(transform().position());
    const engine::Vec2 there(t->transform().position());
    // Both positions were cut down to Vec2, so depth doesn't affect the distance.
    if (glm::distance(here, there) < kNear) {
        isNear = true;
        spawn();
    }
}

void BubbleBust::spawn() {
    if (bubbles.empty() || bubbles.front() == nullptr) return;
    engine::Random& random = engine().random();
    const int n = random.range(5, 10);
    const float x = transform().position().x;
    for (int k = 0; k < n; ++k) {
        // Bubble k sits k * kSpacing beyond the first, which is kAhead from this object; the
        // height is a fixed world value.
        engine::GameObject& bubble = engine().instantiate(
            *bubbles.front(),
            engine::Vec3(x + kAhead + kSpacing * static_cast<float>(k), kHeight, 0.f));
        bubble.setParent(&gameObject());
        const float r = random.range(0.5f, 1.f);
        bubble.transform().setLocalScale(engine::Vec3(r, r, 1.f));
    }
    // A nonzero i stops update() from spawning again.
    i = n;
}

void BubbleBust::onPointerClick(const engine::PointerEvent&) {}
