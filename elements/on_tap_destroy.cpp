/*
 * Takes an element from its start to its removal. At start it picks one burst template through a
 * cursor shared by all elements, so neighbours differ. A tap on a normal element plays the sound,
 * creates the tinted burst and shrinks the element to nothing; the flag set there makes further
 * taps do nothing and tells the frame update to wait for the sound before destroying the object. A
 * bomb leaves the tap handler early and stays tappable.
 */
#include "elements/on_tap_destroy.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "elements/element_checks.h"
#include "elements/html_color.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "ride/game_controller.h"
#include "train/train_body.h"

namespace engine::content {

// Accepts an integer in range or an exact name. A position in the name table is cast straight to
// the enum, so kColorNames must keep the enum's order: "green_3" is found at position 3.
// Everything else, such as 10 or 2.5, ends in the failure below, with `out` unchanged.
bool FieldCodec<OnTapDestroy::ColorList>::read(const nlohmann::json& j,
                                               OnTapDestroy::ColorList& out, FieldContext& ctx) {
    const auto& names = OnTapDestroy::kColorNames;
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= 0 && v < static_cast<std::int64_t>(names.size())) {
            out = static_cast<OnTapDestroy::ColorList>(v);
            return true;
        }
    } else if (j.is_string()) {
        const auto it = std::find(names.begin(), names.end(), j.get<std::string>());
        if (it != names.end()) {
            out = static_cast<OnTapDestroy::ColorList>(it - names.begin());
            return true;
        }
    }
    return ctx.fail("expected a colour option, white_0 ... grey_9 or 0 ... 9, got " +
                    describeJson(j));
}

}  // namespace engine::content

void OnTapDestroy::reflect(engine::content::Fields<OnTapDestroy>& f) {
    f.field("isBomb", &OnTapDestroy::isBomb);
    f.field("option", &OnTapDestroy::option);
}

std::string OnTapDestroy::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    // A bomb is checked for its Animator alone, because its tap uses neither the sound nor the
    // burst.
    if (isBomb) {
        return need(object, {T(typeid(engine::Animator))}, "isBomb", "an Animator",
                    "a bomb plays its \"isTouch\" animation when tapped");
    }
    for (const std::string& problem :
         {need(object, {T(typeid(engine::AudioSource))}, "coin", "an AudioSource", "the tap sound"),
          need(object, {T(typeid(engine::SpriteRenderer))}, "", "a SpriteRenderer",
               "the picture that vanishes"),
          element_checks::needCollider(object, "a tap must hit it")}) {
        // Reports the first problem found, in the order sound, picture, collider.
        if (!problem.empty()) return problem;
    }
    return {};
}

void OnTapDestroy::start() {
    coin = gameObject().getComponentRef<engine::AudioSource>();
    // Read in place: a copy of the list for every element would allocate while riding.
    static const std::vector<TemplateRef> kNone;
    const std::vector<TemplateRef>* effects = &kNone;
    if (engine::GameObject* gc = engine().find("GameController")) {
        if (const auto* controller = gc->getComponent<GameController>()) {
            effects = &controller->disappearEffects;
        }
    }
    const std::vector<TemplateRef>& Effects = *effects;
    if (!Effects.empty()) {
        // The cursor is shared by every scene; a scene with fewer templates brings it back in.
        const auto n = static_cast<std::int32_t>(Effects.size());
        // The remainder keeps the sign of the cursor, hence the second step. With 4 templates, 9
        // becomes 1, while -1 stays -1 and is then lifted to 3.
        if (GameController::mEffects < 0 || GameController::mEffects >= n) {
            GameController::mEffects %= n;
            if (GameController::mEffects < 0) GameController::mEffects += n;
        }
        disappearEffect = Effects[static_cast<std::size_t>(GameController::mEffects)];
        // Advances once per started element, bombs included, and wraps at the end, so the cursor
        // is a valid index for the next element of this scene.
        if (++GameController::mEffects == n) GameController::mEffects = 0;
    } else if (!isBomb) {
        engine::Log::warning("OnTapDestroy on '" + gameObject().name() +
                             "': no burst templates on the \"GameController\" object");
    }
    isSoundPlaying = false;
}

// The name test comes first, so a flake keeps the tint its sprite has now. Without a sprite it
// falls through to the option's code, and a code that can't be parsed gives the default colour.
engine::Color OnTapDestroy::burstColor() const {
    if (gameObject().name() == kSnowFlakeCopy) {
        if (const auto* r = gameObject().getComponent<engine::SpriteRenderer>()) return r->color;
    }
    engine::Color parsed;
    const auto index = static_cast<std::size_t>(option);
    if (index < colorsCode.size() && parseHtmlColor(colorsCode[index], parsed)) return parsed;
    return engine::Color{};
}

void OnTapDestroy::onPointerDown(const engine::PointerEvent&) {
    if (isSoundPlaying) return;  // already gone: scaled to nothing, waiting for its sound
    // Counted before the bomb branch, so each tap on a bomb counts, but a second tap on a burst
    // element does not.
    ++TrainBody::tapObjectCount;
    if (isBomb) {
        if (auto* a = gameObject().getComponent<engine::Animator>()) a->setTrigger("isTouch");
        return;
    }
    if (auto* source = coin.get()) source->play();
    colorIndex = static_cast<std::int32_t>(option);
    color = burstColor();
    if (disappearEffect != nullptr) {
        engine::GameObject& burst = engine().instantiate(*disappearEffect, transform().position());
        if (auto* r = burst.getComponent<engine::SpriteRenderer>()) r->color = color;
        // The burst is a separate object and isn't parented to this one, so shrinking or
        // destroying the element leaves it alone.
        lastBurst_ = burst.ref();
    }
    isSoundPlaying = true;
    // Shrunk rather than destroyed here, because the AudioSource sits on this object and must last
    // until its sound ends.
    transform().setLocalScale(engine::Vec3(0.f));
}

void OnTapDestroy::update() {
    const engine::AudioSource* source = coin.get();
    // A missing source counts as finished, so a tapped element without one goes at the next update
    // instead of waiting forever.
    if (isSoundPlaying && (source == nullptr || !source->isPlaying())) {
        engine().destroy(gameObject());
        return;
    }
    // Removes elements that have dropped out of the scene, bombs too. The return above keeps a
    // finished element from being destroyed twice in one frame.
    if (transform().position().y < kFallenY) engine().destroy(gameObject());
}
