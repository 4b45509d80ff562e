/*
 * Drops items above the pipe from two triggers that share showObjects: update fires it once when
 * the train comes near, and a press fires it again while the train is slow. showObjects reads the
 * shared index GameController::pObject, shuffles that set, builds either snowflakes or a column,
 * then moves the index on for whichever pipe releases next. start has to run first, because it
 * finds the train and deals the sounds that the release hands out.
 */
#include "elements/pipe.h"

#include <cmath>

#include "elements/element_checks.h"
#include "elements/html_color.h"
#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "ride/game_controller.h"
#include "ride/shuffle_in_place.h"

void Pipe::reflect(engine::content::Fields<Pipe>& f) {
    f.field("ls", &Pipe::ls);
    f.field("limit", &Pipe::limit);
}

std::string Pipe::validateContent() const {
    // needSets takes plain vectors, so the sets are copied into that shape. It runs before the
    // picture check and also rejects an empty ls and null templates, which releaseSnowflakes
    // relies on when it dereferences the front entry.
    std::vector<std::vector<TemplateRef>> sets;
    for (const auto& set : ls) sets.emplace_back(set.objects.begin(), set.objects.end());
    if (std::string error = scenery::needSets(sets, "ls", "objects"); !error.empty()) return error;
    for (std::size_t k = 0; k < ls.size(); ++k) {
        if (ls[k].sp == nullptr) {
            return "field \"ls[" + std::to_string(k) + "].sp\": needs the pipe's picture";
        }
    }
    return {};
}

std::string Pipe::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    // The three checks have all run before the loop starts; the first one with a message is
    // reported.
    for (const std::string& problem :
         {need(object, {T(typeid(engine::SpriteRenderer))}, "ls", "a SpriteRenderer",
               "the picture of the current set"),
          need(object, {T(typeid(engine::AudioSource))}, "", "an AudioSource", "the release sound"),
          element_checks::needCollider(object, "a press refills the pipe")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

std::vector<Pipe::TemplateRef> Pipe::releasedTemplates() const {
    std::vector<TemplateRef> all;
    // Templates are listed set by set, and one used in two sets appears twice.
    for (const auto& set : ls) all.insert(all.end(), set.objects.begin(), set.objects.end());
    return all;
}

void Pipe::start() {
    isNear = false;
    // Without a tagged train the reference stays empty: update then never releases, and presses
    // still do, since a missing train counts as speed 0.
    if (engine::GameObject* body = scenery::findTrain(engine())) train = body->ref();
    showPicture();
    // The pipe keeps its own shuffled copy, so a later pipe's shuffle does not change which clips
    // this one deals.
    sounds = scenery::shuffledTapSounds(engine());
}

void Pipe::showPicture() {
    if (ls.empty()) return;
    // The corrected index is written back, so showObjects then picks the same set as the picture.
    // With 3 sets a stored 4 becomes 1.
    GameController::pObject = scenery::inRange(GameController::pObject, ls.size());
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) {
        r->sprite = ls[static_cast<std::size_t>(GameController::pObject)].sp;
    }
}

void Pipe::update() {
    const engine::GameObject* t = train.get();
    if (t == nullptr || isNear) return;
    // Building a Vec2 drops the depth, so the gap is measured in x and y only.
    const engine::Vec2 here(transform().position());
    const engine::Vec2 there(t->transform().position());
    if (glm::distance(here, there) < limit) {
        // Set before the release and cleared only in start, so approaching gives one shower
        // however long the train stays near.
        isNear = true;
        showObjects();
    }
}

void Pipe::onPointerDown(const engine::PointerEvent&) {
    // Every press shows at once, also one that the train is too fast to refill on.
    if (auto* a = gameObject().getComponent<engine::Animator>()) a->setTrigger("onTouch");
    pipeTapStatus = true;
    // Refills only while the train is slower than the number of sets (in units a second).
    if (scenery::speedOf(train.get()) < static_cast<float>(ls.size())) {
        // The picture has to come first: showObjects advances the shared index, and the picture
        // would otherwise show the set after the one released.
        showPicture();
        showObjects();
    }
}

float Pipe::nextOffset() {
    // Advanced once per item and put back to -1 at every multiple of 4, so it always reads -1.
    diff += 1.f;
    if (std::fmod(diff, 4.f) == 0.f) diff = -1.f;
    return 0.3f * diff;
}

void Pipe::showObjects() {
    if (ls.empty()) return;
    const auto p = static_cast<std::size_t>(scenery::inRange(GameController::pObject, ls.size()));
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    // The shuffle reorders the set's own list, and dashObj takes the result for the builders.
    dashObj = shuffleInPlace(ls[p].objects, engine().random());
    released_.clear();
    // The set's own picture decides the kind of release, not the sprite the renderer shows at the
    // moment.
    const bool snow = ls[p].sp != nullptr && ls[p].sp->name == kSnowflakeSprite;
    if (!dashObj.empty()) {
        if (snow) {
            releaseSnowflakes();
        } else {
            releaseColumn();
        }
    }
    // Moves on even when the set was empty. With 3 sets, p = 2 gives 3, which wraps to 0.
    GameController::pObject = static_cast<std::int32_t>(p) + 1;
    if (GameController::pObject == static_cast<std::int32_t>(ls.size()))
        GameController::pObject = 0;
}

void Pipe::releaseSnowflakes() {
    const float x = transform().position().x;
    for (int k = 0; k < kSnowflakes; ++k) {
        const float dx = nextOffset();
        engine::GameObject& flake =
            scenery::place(engine(), *dashObj.front(), x + dx,
                           scenery::kReleaseHeight + scenery::kReleaseStep * static_cast<float>(k));
        engine::Color parsed;
        color =
            parseHtmlColor("#" + std::string(kSnowflakeCodes[static_cast<std::size_t>(k)]), parsed)
                ? parsed
                : engine::Color{1.f, 0.f, 0.f, 1.f};
        if (auto* r = flake.getComponent<engine::SpriteRenderer>()) r->color = color;
        const float torque = static_cast<float>(engine().random().range(kTorqueMin, kTorqueEnd));
        // The axes are freed before the pushes, so that a template authored with frozen axes can
        // still fall and spin.
        scenery::freeConstraints(flake);
        scenery::setVelocity(flake, {0.f, -kFallSpeed});
        scenery::addTorque(flake, torque);
        engine().destroy(flake, kSnowflakeLife + 2.f * static_cast<float>(k));
        scenery::giveClip(flake, scenery::clipAt(sounds, static_cast<std::size_t>(k)));
        released_.push_back(flake.ref());
    }
}

void Pipe::releaseColumn() {
    const float x = transform().position().x;
    for (std::size_t i = 0; i < dashObj.size(); ++i) {
        nextOffset();
        // A set of 7 uses entries 0 1 2 3 4 0 1.
        const TemplateRef tmpl = dashObj[i % kTemplatesUsed];
        // A skipped entry leaves a gap in the column, because heights, clips and lifetimes follow
        // i.
        if (tmpl == nullptr) continue;
        engine::GameObject& item =
            scenery::place(engine(), *tmpl, x,
                           scenery::kReleaseHeight + scenery::kReleaseStep * static_cast<float>(i));
        scenery::giveClip(item, scenery::clipAt(sounds, i));
        scenery::freeConstraints(item);
        scenery::setVelocity(item, {0.f, -kFallSpeed});
        scenery::addTorque(item,
                           static_cast<float>(engine().random().range(kTorqueMin, kTorqueEnd)));
        // Higher items live longer as they have further to fall: 8, 10, 12 seconds and so on.
        engine().destroy(item, kItemLife + 2.f * static_cast<float>(i));
        released_.push_back(item.ref());
    }
}
