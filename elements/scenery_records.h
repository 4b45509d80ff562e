#pragma once
// Content sets of the mountains and the hanging racks, authored inside their fields.
#include <vector>

#include "engine/recycled_storage.h"

namespace engine::content {
class Template;
template <class T>
class Fields;
}  // namespace engine::content

// What a mountain lets fall.
struct MountainElements {
    engine::RecycledList<const engine::content::Template*> objects;
    static void reflect(engine::content::Fields<MountainElements>& f);
};

// What a hanging rack holds.
struct Hangging_data {
    engine::RecycledList<const engine::content::Template*> objs;
    static void reflect(engine::content::Fields<Hangging_data>& f);
};
