/*
 * Builds the error texts for track templates, with an empty string meaning that the check passed.
 * The checks are layered: a list check calls the segment check for each entry, and that one first
 * calls the plain null check, so the first failure found is the one returned.
 */
#include "ride/content_checks.h"

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/physics/collider2d.h"

namespace ride_checks {

std::string needTemplate(TemplateRef t, std::string_view field) {
    if (t != nullptr) return {};
    return "field \"" + std::string(field) + "\": no template set";
}

std::string needSegment(TemplateRef t, std::string_view field) {
    // Must come first, because the lines below dereference t.
    if (std::string error = needTemplate(t, field); !error.empty()) return error;
    if (t->rootComponent<engine::BoxCollider2D>() != nullptr) return {};
    return "field \"" + std::string(field) + "\": template \"" + t->name() +
           "\" has no BoxCollider2D on its root object (its x size is the segment's length)";
}

bool rootCarries(TemplateRef t, std::type_index type) {
    if (t == nullptr) return false;
    for (const auto& c : t->root().components) {
        // Entries without a type are skipped, and components on child objects are not looked at.
        if (c.type != nullptr && c.type->type == type) return true;
    }
    return false;
}

std::string needSegments(const std::vector<TemplateRef>& list, std::string_view field) {
    if (list.empty()) return "field \"" + std::string(field) + "\": needs at least one template";
    for (std::size_t k = 0; k < list.size(); ++k) {
        // A missing third entry of common_bg is reported as "common_bg[2]", counting from zero.
        const std::string name = std::string(field) + "[" + std::to_string(k) + "]";
        if (std::string error = needSegment(list[k], name); !error.empty()) return error;
    }
    return {};
}

}  // namespace ride_checks
