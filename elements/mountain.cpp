/*
 * Start only prepares the shuffled tap sounds; the work happens each time the object named "body"
 * enters the trigger. A release picks the set from the shared counter, moves the counter on, plays
 * the mountain's own sound if it has one, and stacks the copies in a column with staggered
 * lifetimes.
 */
#include "elements/mountain.h"

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/transform.h"
#include "ride/game_controller.h"
#include "ride/shuffle_in_place.h"

void Mountain::reflect(engine::content::Fields<Mountain>& f) {
    f.field("mObjects", &Mountain::mObjects);
}

std::string Mountain::validateContent() const {
    std::vector<std::vector<TemplateRef>> sets;
    for (const auto& set : mObjects) sets.emplace_back(set.objects.begin(), set.objects.end());
    return scenery::needSets(sets, "mObjects", "objects");
}

std::string Mountain::validateOnObject(const engine::content::ObjectContent& object) const {
    return element_checks::needCollider(object, "its trigger area notices the train");
}

std::vector<Mountain::TemplateRef> Mountain::releasedTemplates() const {
    std::vector<TemplateRef> all;
    for (const auto& set : mObjects) all.insert(all.end(), set.objects.begin(), set.objects.end());
    return all;
}

void Mountain::start() {
    if (engine::GameObject* body = scenery::findTrain(engine())) train = body->ref();
    sounds = scenery::shuffledTapSounds(engine());
}

void Mountain::onTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().name() == "body") showObjects();
}

void Mountain::showObjects() {
    if (mObjects.empty()) return;
    // The counter is brought into range before use, since mountains with other set counts share
    // it.
    const std::int32_t m = scenery::inRange(GameController::mObject, mObjects.size());
    dashObjects = shuffleInPlace(mObjects[static_cast<std::size_t>(m)].objects, engine().random());
    // Stored without wrapping: after set 2 of 3 it holds 3, and the next release brings it into
    // range.
    GameController::mObject = m + 1;
    ++releases_;
    // Forgets the previous column's references only; those items still go on their own timers.
    released_.clear();
    released_.reserve(dashObjects.size());  // one block of one size, not one per doubling
    // The rumble of the slope, when the mountain has one.
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
    const engine::Vec3 here = transform().position();
    for (std::size_t i = 0; i < dashObjects.size(); ++i) {
        if (dashObjects[i] == nullptr) continue;
        // Height grows with the slot: slot 0 starts at 10.36, slot 2 at 14.36. An empty slot
        // leaves its height free.
        engine::GameObject& item = scenery::place(engine(), *dashObjects[i], here.x + kAhead,
                                                  kHeight + kStep * static_cast<float>(i));
        scenery::giveClip(item, scenery::clipAt(sounds, i));
        // Slot 0 lasts 10 s, slot 2 lasts 14 s.
        engine().destroy(item, kLife + 2.f * static_cast<float>(i));
        released_.push_back(item.ref());
    }
}
