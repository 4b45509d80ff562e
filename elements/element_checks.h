#pragma once
// Load-time checks of the elements: what a component needs on its own object (a sound, a
// picture, a collider, an animator), and what a ride scene must hold for the elements its
// builders place (the burst effects on the "GameController" object). The texts are the tail of
// the validator's error line, which names the file, the object and the component before them.
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine::content {
class Template;
struct ObjectContent;
}  // namespace engine::content

namespace element_checks {

using TemplateRef = const engine::content::Template*;

// Whether the object carries a component of `type` (or of a type derived from it).
bool has(const engine::content::ObjectContent& object, std::type_index type);

// Empty when the object carries one of `types`, else
// `field "<field>": needs <what> on its object (<why>)`; an empty field leaves that part out.
std::string need(const engine::content::ObjectContent& object,
                 const std::vector<std::type_index>& types, std::string_view field,
                 std::string_view what, std::string_view why);
// A 2D collider, so that a pointer can hit the object.
std::string needCollider(const engine::content::ObjectContent& object, std::string_view why);

// The element templates a builder places, each with the field that names it. When one of them
// carries OnTapDestroy, the scene being read needs an object "GameController" whose
// GameController lists at least one burst template in "disappearEffects", each with a
// SpriteRenderer on its root (the burst is tinted through it). Empty for files read without a
// scene.
std::string needBurstEffects(const std::vector<std::pair<std::string, TemplateRef>>& placed,
                             const engine::content::ObjectContent& builder);

}  // namespace element_checks
