#pragma once
// Plain records authored inside the ride level's component fields.
#include <vector>

#include "engine/recycled_storage.h"

namespace engine {
struct Sprite;
namespace content {
class Template;
template <class T>
class Fields;
}  // namespace content
}  // namespace engine

// An entry of the element catalogue: a featured element and its absolute height.
struct ELementObj {
    const engine::content::Template* obj = nullptr;
    float y = 0.f;
    static void reflect(engine::content::Fields<ELementObj>& f);
};

// A fixed segment element: offsets from the segment's position.
struct ELements {
    const engine::content::Template* obj = nullptr;
    float x = 0.f;
    float y = 0.f;
    static void reflect(engine::content::Fields<ELements>& f);
};

// Hill decor: a template and its height.
struct Objects {
    const engine::content::Template* obj = nullptr;
    float y = 0.f;
    static void reflect(engine::content::Fields<Objects>& f);
};

// A bunch of objects released together.
struct BaseElements {
    engine::RecycledList<const engine::content::Template*> objects;
    static void reflect(engine::content::Fields<BaseElements>& f);
};

// Pipe contents with the picture they share.
struct ListElements {
    engine::RecycledList<const engine::content::Template*> objects;
    const engine::Sprite* sp = nullptr;
    static void reflect(engine::content::Fields<ListElements>& f);
};

// Two segments that are always placed one after the other.
struct Pair {
    const engine::content::Template* one = nullptr;
    const engine::content::Template* two = nullptr;
    static void reflect(engine::content::Fields<Pair>& f);
};
