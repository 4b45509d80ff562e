#pragma once
// Load-time checks shared by the ride level's builders: the error texts name the field and the
// template, so a ride scene with a missing piece is rejected before the ride starts.
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::content {
class Template;
}

namespace ride_checks {

using TemplateRef = const engine::content::Template*;

// Empty when `t` is set, else `field "<field>": no template set`.
std::string needTemplate(TemplateRef t, std::string_view field);
// Also needs a BoxCollider2D on the template's root: the segment's length.
std::string needSegment(TemplateRef t, std::string_view field);
// Whether the template's root object is authored with a component of `type`. Reads the
// authored data, so it holds whatever order the templates are checked in.
bool rootCarries(TemplateRef t, std::type_index type);
// A non-empty array of segments; each entry as needSegment, named "<field>[k]".
std::string needSegments(const std::vector<TemplateRef>& list, std::string_view field);

}  // namespace ride_checks
