/*
 * On start it shuffles the tap sounds, steps the game-wide set index and lays a shuffled row of
 * copies along x from its own position. The sounds have to be ready before the row is built,
 * because each copy is dealt its clip as it is placed. The reflected sets also feed the load-time
 * check and the list of templates it may release.
 */
#include "elements/bunch_of_objects.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "ride/shuffle_in_place.h"

void Bunch_Of_Objects::reflect(engine::content::Fields<Bunch_Of_Objects>& f) {
    f.field("eles", &Bunch_Of_Objects::eles);
}

std::string Bunch_Of_Objects::validateContent() const {
    std::vector<std::vector<TemplateRef>> sets;
    for (const auto& set : eles) sets.emplace_back(set.objects.begin(), set.objects.end());
    return scenery::needSets(sets, "eles", "objects");
}

std::vector<Bunch_Of_Objects::TemplateRef> Bunch_Of_Objects::releasedTemplates() const {
    std::vector<TemplateRef> all;
    for (const auto& set : eles) all.insert(all.end(), set.objects.begin(), set.objects.end());
    return all;
}

void Bunch_Of_Objects::start() {
    if (engine::GameObject* body = scenery::findTrain(engine())) train = body->ref();
    sounds = scenery::shuffledTapSounds(engine());
    showObjects();
}

void Bunch_Of_Objects::showObjects() {
    if (eles.empty()) return;
    obj_index += 1;
    // The index outlives scenes and bunches may differ in set count, so a value past this list
    // restarts at 0. From -1, the first bunch takes set 0.
    if (obj_index >= static_cast<std::int32_t>(eles.size()) || obj_index < 0) obj_index = 0;
    auto& objects =
        shuffleInPlace(eles[static_cast<std::size_t>(obj_index)].objects, engine().random());
    const float x = transform().position().x;
    elements_.clear();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An empty slot still uses up its position and its clip, leaving a gap in the row.
        if (objects[i] == nullptr) continue;
        engine::GameObject& copy =
            scenery::place(engine(), *objects[i], x + kSpacing * static_cast<float>(i), kHeight);
        scenery::freeConstraints(copy);
        if (copy.name().find("bomb") == std::string::npos) {
            scenery::giveClip(copy, scenery::clipAt(sounds, i));
        }
        elements_.push_back(copy.ref());
    }
}
