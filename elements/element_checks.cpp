/*
 * Answers load-time questions about authored content and returns an error text, or an empty string
 * when nothing is wrong. The simple checks go through has(), which compares component types on one
 * object. needBurstEffects() goes further: it searches placed templates, and what they release,
 * for OnTapDestroy, then reads the scene's raw object data for the burst list and checks the
 * templates named there. It stops at the first problem, so the order of the checks decides which
 * message appears.
 */
#include "elements/element_checks.h"

#include "elements/on_tap_destroy.h"
#include "elements/scenery_release.h"
#include "engine/content/object_data.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/physics/collider2d.h"
#include "engine/sprite_renderer.h"

namespace element_checks {
namespace {

using engine::content::ObjectContent;

// The last two values lead to the same scene checks and differ only in the wording of the error.
enum class Bursts { no, itself, itsReleases };

// Whether copies of the template burst when tapped: the template itself, or the items its
// scenery releases (a segment's pipe, a tunnel's column). `depth` stops templates that release
// each other.
Bursts tapToBurst(const engine::content::Template& t, int depth = 0) {
    // The template asked about is depth 0, so depths 0 to 8 are searched and anything nested
    // deeper counts as not bursting. Without this limit two templates that release each other
    // would recurse forever.
    if (depth > 8) return Bursts::no;
    Bursts found = Bursts::no;
    for (const auto& object : t.objectComponents()) {
        for (const auto& c : object) {
            // The template's own component settles the answer at once, even when a bursting
            // release was found earlier in the loop.
            if (dynamic_cast<const OnTapDestroy*>(c.get()) != nullptr) return Bursts::itself;
            if (const auto* releases = dynamic_cast<const scenery::Releases*>(c.get())) {
                for (const TemplateRef item : releases->releasedTemplates()) {
                    // Either kind of nested burst becomes itsReleases, because seen from this
                    // template the burst belongs to something it releases.
                    if (item != nullptr && tapToBurst(*item, depth + 1) != Bursts::no) {
                        found = Bursts::itsReleases;
                    }
                }
            }
        }
    }
    return found;
}

// The authored "disappearEffects" template names of the scene's "GameController" object.
bool sceneBurstEffects(const std::vector<engine::content::ObjectData>& objects,
                       std::vector<std::string>& names) {
    for (const auto& object : objects) {
        if (object.name != "GameController") continue;
        for (const auto& component : object.components) {
            // A matching object name alone is not enough: without the component the search goes on
            // to later objects of the same name.
            if (component.type == nullptr || component.type->name != "GameController") continue;
            for (const auto& field : component.fields) {
                if (field.info == nullptr || field.info->name != "disappearEffects") continue;
                // A value that is not a list leaves names empty but still reports the controller
                // as found, so the caller's error is about the burst list and not about a missing
                // controller.
                if (!field.value.is_array()) return true;
                for (const auto& entry : field.value) {
                    if (entry.is_object() && entry.contains("template") &&
                        entry["template"].is_string()) {
                        names.push_back(entry["template"].get<std::string>());
                    }
                }
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool has(const ObjectContent& object, std::type_index type) {
    for (const auto* c : object.components) {
        if (c == nullptr) continue;
        if (c->type == type) return true;
        // Subclasses count: ask a detached instance.
        if (type == std::type_index(typeid(engine::Collider2D)) && c->make) {
            // The instance exists only for this cast. Only a question about Collider2D gets this
            // far; for other types the exact match above decides.
            const auto made = c->make();
            if (dynamic_cast<const engine::Collider2D*>(made.get()) != nullptr) return true;
        }
    }
    return false;
}

std::string need(const ObjectContent& object, const std::vector<std::type_index>& types,
                 std::string_view field, std::string_view what, std::string_view why) {
    // The types are alternatives, so the first one present satisfies the check.
    for (const std::type_index& t : types) {
        if (has(object, t)) return {};
    }
    std::string text;
    if (!field.empty()) text = "field \"" + std::string(field) + "\": ";
    return text + "needs " + std::string(what) + " on its object (" + std::string(why) + ")";
}

std::string needCollider(const ObjectContent& object, std::string_view why) {
    return need(object, {std::type_index(typeid(engine::Collider2D))}, "",
                "a 2D collider (BoxCollider2D or CircleCollider2D)", why);
}

std::string needBurstEffects(const std::vector<std::pair<std::string, TemplateRef>>& placed,
                             const ObjectContent& builder) {
    if (builder.sceneObjects == nullptr) return {};
    for (const auto& [field, tmpl] : placed) {
        // An unset field has a null template, which counts as not bursting and is passed over
        // without an error.
        const Bursts bursts = tmpl != nullptr ? tapToBurst(*tmpl) : Bursts::no;
        if (bursts == Bursts::no) continue;
        const std::string lead =
            "field \"" + field + "\": template \"" + tmpl->name() +
            (bursts == Bursts::itself ? "\" bursts when tapped (OnTapDestroy), so the scene "
                                      : "\" releases items that burst when tapped "
                                        "(OnTapDestroy), so the scene ");
        std::vector<std::string> effects;
        if (!sceneBurstEffects(*builder.sceneObjects, effects)) {
            return lead + "needs an object \"GameController\" with a GameController component";
        }
        if (effects.empty()) {
            return lead +
                   "needs burst templates in the \"GameController\" object's GameController "
                   "field \"disappearEffects\"";
        }
        for (std::size_t k = 0; k < effects.size(); ++k) {
            const engine::content::Template* effect =
                builder.findSceneTemplate ? builder.findSceneTemplate(effects[k]) : nullptr;
            // A name that resolves to no template is not reported here; only a template that was
            // found and lacks the renderer on its root is.
            if (effect != nullptr && effect->rootComponent<engine::SpriteRenderer>() == nullptr) {
                return lead + "needs a SpriteRenderer on the root of burst template \"" +
                       effects[k] + "\" (GameController field \"disappearEffects\": [" +
                       std::to_string(k) + "]; the burst is tinted through it)";
            }
        }
        return {};  // the scene-wide list serves every element
    }
    return {};
}

}  // namespace element_checks
