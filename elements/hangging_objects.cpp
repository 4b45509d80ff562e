/*
 * On start a rack shuffles the tap sounds, moves the shared set counter on, and places a shuffled
 * row of copies at its own height. Each copy's sound sits on its first child, so the load-time
 * check and the dealing of clips both look there and nowhere deeper. The counter lives in
 * GameController, so what one rack leaves in it decides the set of the next.
 */
#include "elements/hangging_objects.h"

#include "engine/audio_source.h"
#include "engine/content/object_data.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "ride/game_controller.h"
#include "ride/shuffle_in_place.h"

namespace {

// Looks at the first child's own components for exactly an AudioSource; a template without
// children fails.
bool firstChildSounds(const engine::content::Template& t) {
    const auto& children = t.root().children;
    if (children.empty()) return false;
    for (const auto& c : children.front().components) {
        if (c.type != nullptr && c.type->type == std::type_index(typeid(engine::AudioSource))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Hangging_Objects::reflect(engine::content::Fields<Hangging_Objects>& f) {
    f.field("datas", &Hangging_Objects::datas);
}

std::string Hangging_Objects::validateContent() const {
    std::vector<std::vector<TemplateRef>> sets;
    for (const auto& set : datas) sets.emplace_back(set.objs.begin(), set.objs.end());
    // Missing or empty sets are reported first; only then are the templates inspected one by one,
    // and the first that fails ends the check.
    if (std::string error = scenery::needSets(sets, "datas", "objs"); !error.empty()) return error;
    for (std::size_t k = 0; k < datas.size(); ++k) {
        for (std::size_t j = 0; j < datas[k].objs.size(); ++j) {
            const TemplateRef t = datas[k].objs[j];
            // Stand-ins of templates not yet read carry no objects; the file's own check
            // covers them.
            if (t != nullptr && !t->root().name.empty() && !firstChildSounds(*t)) {
                return "field \"datas[" + std::to_string(k) + "].objs[" + std::to_string(j) +
                       "]\": template \"" + t->name() +
                       "\" needs an AudioSource on its first child (the tap sound it is dealt)";
            }
        }
    }
    return {};
}

std::vector<Hangging_Objects::TemplateRef> Hangging_Objects::releasedTemplates() const {
    std::vector<TemplateRef> all;
    for (const auto& set : datas) all.insert(all.end(), set.objs.begin(), set.objs.end());
    return all;
}

void Hangging_Objects::start() {
    sounds = scenery::shuffledTapSounds(engine());
    showObjects();
}

void Hangging_Objects::showObjects() {
    if (datas.empty()) return;
    GameController::hObject += 1;
    // Wraps only on an exact match: with 3 sets, 2 becomes 3 and then 0.
    if (GameController::hObject == static_cast<std::int32_t>(datas.size())) {
        GameController::hObject = 0;
    }
    // Another rack with more sets may have left a larger value, which the equality test misses: 5
    // becomes 6, not 3. The corrected index is stored back, so the next rack counts on from it.
    GameController::hObject = scenery::inRange(GameController::hObject, datas.size());
    auto& objs = shuffleInPlace(datas[static_cast<std::size_t>(GameController::hObject)].objs,
                                engine().random());
    const engine::Vec3 here = transform().position();
    released_.clear();
    for (std::size_t i = 0; i < objs.size(); ++i) {
        if (objs[i] == nullptr) continue;
        // The slot number sets the x, so for a rack at x 10 the third item hangs at 15, even if
        // the second slot is empty.
        engine::GameObject& item =
            scenery::place(engine(), *objs[i], here.x + kSpacing * static_cast<float>(i), here.y);
        if (!item.children().empty()) {
            if (auto* source = item.children().front()->getComponent<engine::AudioSource>()) {
                // With no clip for this slot, the source keeps the one from its template.
                if (const auto* clip = scenery::clipAt(sounds, i)) source->clip = clip;
            }
        }
        released_.push_back(item.ref());
    }
}
