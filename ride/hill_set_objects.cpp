/*
 * Places one randomly chosen object ahead of its owner when the ride object starts. The copy
 * becomes a child of the owner, and a reference to it is kept in placed_.
 */
#include "ride/hill_set_objects.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "ride/content_checks.h"
#include "ride/shuffle_in_place.h"

void Hill_set_Objects::reflect(engine::content::Fields<Hill_set_Objects>& f) {
    f.field("objs", &Hill_set_Objects::objs);
}

std::string Hill_set_Objects::validateContent() const {
    if (objs.empty()) return "field \"objs\": needs at least one object";
    for (std::size_t k = 0; k < objs.size(); ++k) {
        const std::string field = "objs[" + std::to_string(k) + "].obj";
        if (std::string error = ride_checks::needTemplate(objs[k].obj, field); !error.empty()) {
            return error;
        }
    }
    return {};
}

void Hill_set_Objects::start() {
    if (objs.empty()) return;
    // The upper bound is excluded, so the index fits the list; the early return above rules out an
    // empty range. Drawing before the shuffle fixes the order in which random numbers are used.
    const int a = engine().random().range(0, static_cast<int>(objs.size()));
    shuffleInPlace(objs, engine().random());
    const Objects& entry = objs[static_cast<std::size_t>(a)];
    if (entry.obj == nullptr) return;
    // The template's own root x is added as an offset, while y comes from the list entry alone.
    const float x = transform().position().x + kAhead + entry.obj->root().position.x;
    engine::GameObject& copy = engine().instantiate(*entry.obj, {x, entry.y, 0.f});
    copy.setParent(&gameObject());
    placed_ = copy.ref();
}
