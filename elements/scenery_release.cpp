/*
 * Gives the scenery components one way to pick sounds, place copies, push their bodies and check
 * their sets. The item helpers do nothing when the body or audio source is absent, so callers can
 * apply them to any template.
 */
#include "elements/scenery_release.h"

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_controller.h"
#include "ride/shuffle_in_place.h"

namespace scenery {

Clips shuffledTapSounds(engine::Engine& engine) {
    // Reorders the list shared by the whole game; the returned copy is unaffected by later
    // shuffles.
    const auto& shuffled = shuffleInPlace(GameController::tapSounds, engine.random());
    return Clips(shuffled.begin(), shuffled.end());
}

const engine::AudioClip* clipAt(const Clips& sounds, std::size_t i) {
    // With 4 sounds, i = 5 gives entry 1. The empty test also avoids a modulo by zero.
    return sounds.empty() ? nullptr : sounds[i % sounds.size()];
}

void giveClip(engine::GameObject& item, const engine::AudioClip* clip) {
    if (clip == nullptr) return;
    if (auto* source = item.getComponentInChildren<engine::AudioSource>()) source->clip = clip;
}

engine::GameObject& place(engine::Engine& engine, const engine::content::Template& tmpl, float x,
                          float y) {
    return engine.instantiate(tmpl, engine::Vec3(x, y, kItemZ));
}

void freeConstraints(engine::GameObject& item) {
    if (auto* body = item.getComponent<engine::Rigidbody2D>()) {
        body->setConstraints(false, false, false);
    }
}

void setVelocity(engine::GameObject& item, engine::Vec2 velocity) {
    if (auto* body = item.getComponent<engine::Rigidbody2D>()) body->setVelocity(velocity);
}

void addTorque(engine::GameObject& item, float torque) {
    if (auto* body = item.getComponent<engine::Rigidbody2D>()) body->addTorque(torque);
}

std::int32_t inRange(std::int32_t index, std::size_t count) {
    const auto n = static_cast<std::int32_t>(count);
    // Index 0 is not valid for an empty list either, so Pipe tests for that before indexing.
    if (n <= 0) return 0;
    index %= n;
    // The remainder keeps the sign of the index: with 3 sets, -1 stays -1 and becomes 2, while 5
    // becomes 2 directly.
    return index < 0 ? index + n : index;
}

engine::GameObject* findTrain(engine::Engine& engine) {
    return engine.findWithTag("body");
}

float speedOf(const engine::GameObject* train) {
    if (train == nullptr) return 0.f;
    const auto* body = train->getComponent<engine::Rigidbody2D>();
    return body != nullptr ? body->speed() : 0.f;
}

std::string needSets(const std::vector<std::vector<TemplateRef>>& sets, const std::string& field,
                     const std::string& member) {
    if (sets.empty()) return "field \"" + field + "\": needs at least one set";
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::string at =
            member.empty() ? field : field + "[" + std::to_string(k) + "]." + member;
        if (sets[k].empty()) return "field \"" + at + "\": needs at least one template";
        for (std::size_t j = 0; j < sets[k].size(); ++j) {
            if (sets[k][j] == nullptr) {
                return "field \"" + at + "[" + std::to_string(j) + "]\": needs a template";
            }
        }
    }
    return {};
}

}  // namespace scenery
