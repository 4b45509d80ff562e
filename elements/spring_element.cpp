/*
 * Kicks a weight sideways once when the train comes near, and redraws a zigzag line from this
 * object to the weight every frame. Start looks up the train, the weight and the line; update
 * draws first, then measures the distance until isNear is set. The kick itself sits in onEnter,
 * which neither reads nor sets isNear, so a call from outside kicks again and leaves the automatic
 * kick pending.
 */
#include "elements/spring_element.h"

#include <glm/geometric.hpp>

#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

namespace {

// Half the width of the drawn coil, in world units.
constexpr float kCoilHalfWidth = 0.32f;

}  // namespace

void Spring_Element::reflect(engine::content::Fields<Spring_Element>& f) {
    f.field("force", &Spring_Element::force);
    f.operation("onEnter", &Spring_Element::onEnter);
}

void Spring_Element::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
    // The loop runs on after a match, so a later tagged child replaces an earlier one. A tagged
    // child without a rigid body is passed over and does not clear the one already found.
    for (engine::GameObject* child : gameObject().children()) {
        if (!child->compareTag("Weight")) continue;
        if (child->getComponent<engine::Rigidbody2D>() != nullptr)
            rb = child->getComponentRef<engine::Rigidbody2D>();
    }
    if (rb.get() == nullptr) {
        engine::Log::warning("Spring_Element on \"" + gameObject().name() +
                             "\": no child tagged \"Weight\" with a Rigidbody2D; it never kicks");
    }
    coil_ = gameObject().getComponentRef<engine::LineRenderer>();
    drawCoil();
}

void Spring_Element::update() {
    // Drawing comes before the early returns so that the coil still follows the weight after the
    // kick and when there is no train.
    drawCoil();
    if (isNear) return;
    const engine::GameObject* t = train.get();
    if (t == nullptr) return;
    const engine::Vec3 a = transform().position();
    const engine::Vec3 b = t->transform().position();
    // Depth is left out of the distance. The test is strict, so exactly 22 units does not kick
    // yet.
    if (glm::length(engine::Vec2(a.x - b.x, a.y - b.y)) < kNearDistance) {
        isNear = true;
        onEnter();
    }
}

void Spring_Element::onEnter() {
    engine::Rigidbody2D* body = rb.get();
    if (body == nullptr) return;
    body->addForce({force, 0.f});
    if (auto* sound = body->gameObject().getComponent<engine::AudioSource>()) sound->play();
}

void Spring_Element::drawCoil() {
    engine::LineRenderer* line = coil_.get();
    const engine::Rigidbody2D* body = rb.get();
    if (line == nullptr || body == nullptr) return;
    // Between the drawn poses, so the coil stays on the weight between physics steps.
    const engine::Vec3 from = transform().drawnPose().position;
    const engine::Vec3 to = body->transform().drawnPose().position;
    const engine::Vec2 along(to.x - from.x, to.y - from.y);
    const float length = glm::length(along);
    // Turns the direction a quarter and scales it to the half width: along (3, 4) has length 5 and
    // gives (-0.256, 0.192). When both ends nearly coincide there is no direction to divide by, so
    // a vertical offset stands in.
    const engine::Vec2 across = length > 1e-5f
                                    ? engine::Vec2(-along.y, along.x) / length * kCoilHalfWidth
                                    : engine::Vec2(0.f, kCoilHalfWidth);
    // Seven turns give 16 points: two ends on the axis and 14 between them, two per turn, swinging
    // to alternate sides.
    const std::size_t count = 2 * kCoilTurns + 2;
    line->setPositionCount(count);
    line->useWorldSpace = true;
    for (std::size_t k = 0; k < count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count - 1);
        engine::Vec2 p = engine::Vec2(from.x, from.y) + along * t;
        if (k != 0 && k + 1 != count) p += (k % 2 == 0 ? across : -across);
        line->setPosition(k, {p.x, p.y, from.z});
    }
}
