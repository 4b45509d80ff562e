#include "elements/tap_sparkle.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "train/move_train.h"

namespace {
// In front of the ground and the elements, behind the train's touch pad.
constexpr float kSparkleDepth = -0.05f;
}  // namespace

void TapSparkle::reflect(engine::content::Fields<TapSparkle>& f) {
    f.field("sparkle", &TapSparkle::sparkle);
}

std::string TapSparkle::validateContent() const {
    if (sparkle == nullptr) return "field \"sparkle\": needs a template";
    return {};
}

bool TapSparkle::unanswered(const engine::GameObject* hit) {
    if (hit == nullptr) return true;
    // The drive's pad takes presses everywhere in front of the track; it moves the train but
    // shows nothing where the finger is.
    if (hit->getComponent<Move_Train>() != nullptr) return true;
    for (const auto& c : hit->components()) {
        if (c->isActiveAndEnabled() && c->answersPointer()) return false;
    }
    return true;
}

void TapSparkle::update() {
    const engine::Input& input = engine().input();
    if (!input.primaryWentDown() || sparkle == nullptr) return;
    if (!unanswered(input.primaryPressTarget())) return;
    const engine::Vec2 at = input.primaryWorldPosition();
    engine().instantiate(*sparkle, {at.x, at.y, kSparkleDepth});
    ++sparkles_;
}
