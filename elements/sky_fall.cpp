/*
 * Releases the whole list in a slanting pattern each time the train's engine enters the trigger.
 * Nothing latches, so every entry reshuffles, counts a release and replaces the record of the
 * previous items.
 */
#include "elements/sky_fall.h"

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/transform.h"
#include "ride/shuffle_in_place.h"

void Sky_Fall::reflect(engine::content::Fields<Sky_Fall>& f) {
    f.field("dashObjects", &Sky_Fall::dashObjects);
}

std::string Sky_Fall::validateContent() const {
    // The list is wrapped as a single set, so an empty one is reported as needing a template.
    return scenery::needSets({{dashObjects.begin(), dashObjects.end()}}, "dashObjects", "");
}

std::string Sky_Fall::validateOnObject(const engine::content::ObjectContent& object) const {
    return element_checks::needCollider(object, "its trigger area notices the train");
}

void Sky_Fall::onTriggerEnter2D(engine::Collider2D& other) {
    // Matches the object's name, whereas scenery::findTrain looks for the tag.
    if (other.gameObject().name() == "body") showObjects();
}

void Sky_Fall::showObjects() {
    shuffleInPlace(dashObjects, engine().random());
    ++releases_;
    released_.clear();
    released_.reserve(dashObjects.size());  // one block of one size, not one per doubling
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    const float x = transform().position().x;
    for (std::size_t i = 0; i < dashObjects.size(); ++i) {
        // A list of 7 repeats its first two entries, and the shuffle changes which five are used.
        const TemplateRef tmpl = dashObjects[i % kTemplatesUsed];
        if (tmpl == nullptr) continue;
        // Each item is one unit further right; heights run 6.36, 8.86, 11.36, 13.86, then start
        // again at 6.36.
        engine::GameObject& item = scenery::place(
            engine(), *tmpl, x - 1.f + static_cast<float>(i),
            scenery::kReleaseHeight + scenery::kReleaseStep * static_cast<float>(i % kRows));
        scenery::setVelocity(item, {0.f, -kFallSpeed});
        released_.push_back(item.ref());
    }
}
