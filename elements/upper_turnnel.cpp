/*
 * Drops a column of items from a scenery piece, either when the train comes within range or when a
 * press lands while the train is slow. update() measures the distance and latches isNear, while
 * onPointerDown() needs no distance; both end in showObjects(), which places the whole column in
 * one call and leaves i at count. The static index, shared by all tunnels, picks both the template
 * group and the picture.
 */
#include "elements/upper_turnnel.h"

#include <cmath>

#include "elements/element_checks.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "ride/game_manager.h"
#include "ride/shuffle_in_place.h"

void UpperTurnnel::reflect(engine::content::Fields<UpperTurnnel>& f) {
    f.field("groundDashObj", &UpperTurnnel::groundDashObj);
    f.field("bawDashObj", &UpperTurnnel::bawDashObj);
    f.field("buwDashObj", &UpperTurnnel::buwDashObj);
    f.field("img", &UpperTurnnel::img);
    f.field("count", &UpperTurnnel::count);
    f.field("limit", &UpperTurnnel::limit);
}

std::string UpperTurnnel::validateContent() const {
    // The message names the exact slot: a null third entry of the second list is reported as
    // "bawDashObj[2]".
    for (const auto& [group, field] :
         {std::pair{&groundDashObj, "groundDashObj"}, std::pair{&bawDashObj, "bawDashObj"},
          std::pair{&buwDashObj, "buwDashObj"}}) {
        if (group->empty()) return "field \"" + std::string(field) + "\": needs a template";
        for (std::size_t k = 0; k < group->size(); ++k) {
            if ((*group)[k] == nullptr) {
                return "field \"" + std::string(field) + "[" + std::to_string(k) +
                       "]\": needs a template";
            }
        }
    }
    // showPicture() indexes img by group number, so the size must equal kGroups.
    if (img.size() != kGroups) return "field \"img\": needs three pictures, one per group";
    for (std::size_t k = 0; k < img.size(); ++k) {
        if (img[k] == nullptr) return "field \"img[" + std::to_string(k) + "]\": needs a picture";
    }
    if (count < 0 || count > 100) return "field \"count\": needs 0 to 100 items";
    return {};
}

std::string UpperTurnnel::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    // The three checks all run while the list is built; the first one that found a problem is
    // reported.
    for (const std::string& problem :
         {need(object, {T(typeid(engine::SpriteRenderer))}, "img", "a SpriteRenderer",
               "the look of the current group"),
          need(object, {T(typeid(engine::AudioSource))}, "", "an AudioSource", "the release sound"),
          element_checks::needCollider(object, "a press refills the tunnel")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

std::vector<UpperTurnnel::TemplateRef> UpperTurnnel::releasedTemplates() const {
    std::vector<TemplateRef> all(groundDashObj.begin(), groundDashObj.end());
    all.insert(all.end(), bawDashObj.begin(), bawDashObj.end());
    all.insert(all.end(), buwDashObj.begin(), buwDashObj.end());
    return all;
}

void UpperTurnnel::start() {
    // i at 0 arms the release in update(). index is not reset, so a tunnel starts with the look
    // chosen last.
    i = 0;
    isNear = false;
    if (engine::GameObject* body = scenery::findTrain(engine())) train = body->ref();
    showPicture();
}

void UpperTurnnel::showPicture() {
    index = scenery::inRange(index, kGroups);
    auto* r = gameObject().getComponent<engine::SpriteRenderer>();
    if (r != nullptr && static_cast<std::size_t>(index) < img.size()) {
        r->sprite = img[static_cast<std::size_t>(index)];
    }
}

engine::RecycledList<UpperTurnnel::TemplateRef>& UpperTurnnel::group() {
    switch (scenery::inRange(index, kGroups)) {
        case 1:
            return bawDashObj;
        case 2:
            return buwDashObj;
        default:
            return groundDashObj;
    }
}

void UpperTurnnel::update() {
    const engine::GameObject* t = train.get();
    if (t != nullptr) {
        const float s = scenery::speedOf(t);
        // At a speed of 8 the limit is 20, at 5 it is 14. At 2 or below neither branch applies and
        // the last limit stays, which is the content's own value until the train has once been
        // faster.
        if (s > kFastSpeed) {
            limit = kFastLimit;
        } else if (s > kSlowSpeed) {
            limit = kSlowLimit;
        }
        const engine::Vec2 here(transform().position());
        const engine::Vec2 there(t->transform().position());
        // i == 0 holds only until a column has dropped. A press that drops one first also leaves i
        // at count, so the train's later approach releases nothing more.
        if (glm::distance(here, there) < limit && i == 0) isNear = true;
    }
    if (isNear) {
        showObjects();
        // showObjects() runs i up to count in one go, so the latch falls in the same update and
        // the column is not dropped again next frame.
        if (i == count) isNear = false;
    }
}

void UpperTurnnel::onPointerDown(const engine::PointerEvent&) {
    // Every press shows at once, also one that the train is too fast to refill on.
    if (auto* a = gameObject().getComponent<engine::Animator>()) a->setTrigger("onTouch");
    diff = -1.f;
    if (scenery::speedOf(train.get()) >= kTapSpeed) return;
    // Group 2 wraps round to 0. As index is shared, another tunnel's next release also draws from
    // the new group.
    index = (index + 1) % kGroups;
    GameManager::tapOnPipe = true;
    showPicture();
    showObjects();
}

void UpperTurnnel::showObjects() {
    i = 0;
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    // The group itself is shuffled; read in place rather than copied for every tunnel.
    const engine::RecycledList<TemplateRef>& dashObj =
        shuffleInPlace(shuffleInPlace(group(), engine().random()), engine().random());
    const float x = transform().position().x;
    // i advances for skipped entries too, so it reaches count and update() can clear isNear. With
    // three templates and a count of 6, the entries picked are 0, 1, 2, 0, 1, 0; from a longer
    // group only the first five after the shuffle are used.
    for (; i < count; ++i) {
        diff += 1.f;
        if (std::fmod(diff, 4.f) == 0.f) diff = -1.f;
        // Must come before the pick below, which takes a remainder by the group's size.
        if (dashObj.empty()) continue;
        // A group shorter than five repeats what it has.
        const TemplateRef tmpl =
            dashObj[static_cast<std::size_t>(i % kTemplatesUsed) % dashObj.size()];
        if (tmpl == nullptr) continue;
        engine::GameObject& item =
            scenery::place(engine(), *tmpl, x + 0.3f * diff,
                           scenery::kReleaseHeight + scenery::kReleaseStep * static_cast<float>(i));
        scenery::setVelocity(item, {0.f, -kFallSpeed});
        item.setParent(&gameObject());
    }
}
