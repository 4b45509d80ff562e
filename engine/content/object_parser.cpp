/*
 * Builds ObjectData trees from JSON, checking keys, the types of an object's own settings, and
 * component and field names. readObject calls itself for children and readComponent for
 * components, passing down the path of names so that an error deep in the tree says where it
 * arose. Component field values are only stored as JSON beside the registry's FieldInfo, except
 * "enabled", which is read here. The first problem ends the whole read: its message passes up
 * unchanged through the recursion, and out may then be partly filled.
 */
#include "engine/content/object_parser.h"

#include <algorithm>

#include "engine/content/field_codec.h"
#include "engine/content/registry.h"

namespace engine::content {
namespace {

constexpr const char* kObjectKeys =
    "id, name, tag, active, persistent, position, rotation, scale, components, children";

// Two numbers take defaultZ as the third: [2, 3] gives (2, 3, 0) as a position but (2, 3, 1) as a
// scale. Each number is tested as a double before it is narrowed to float, and out is untouched on
// failure.
bool readVector(const nlohmann::json& j, float defaultZ, Vec3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const auto& v : j) {
        if (!v.is_number() || !fitsContentNumber(v.get<double>())) return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : defaultZ};
    return true;
}

std::string fieldList(const ComponentType& type) {
    std::string names;
    for (const FieldInfo& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? "it has no fields" : "fields: " + names;
}

bool readComponent(const nlohmann::json& j, const std::string& where, std::size_t index,
                   const ComponentRegistry& registry, ComponentData& out, std::string& error) {
    // Names the component by position until its type is known, as in: object "A/B" component [1].
    // Later messages use the type name instead.
    const std::string at = where + " component [" + std::to_string(index) + "]";
    if (!j.is_object()) {
        error = at + ": expected {\"type\": \"<component>\", ...}, got " + describeJson(j);
        return false;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        error = at + ": missing \"type\" (the component's type name)";
        return false;
    }
    const std::string typeName = typeIt->get<std::string>();
    // Looked up ahead of the key loop, because the fields can only be resolved against a known
    // type, wherever "type" stands in the file.
    out.type = registry.find(typeName);
    if (out.type == nullptr) {
        error = where + ": unknown component type " + quoted(typeName);
        return false;
    }
    const std::string component = where + " component " + quoted(typeName);
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        // Handled before the field lookup, so this key always means the component's own switch and
        // is never passed on as a field.
        if (key == "enabled") {
            if (!value.is_boolean()) {
                error = component + " field \"enabled\": expected bool, got " + describeJson(value);
                return false;
            }
            out.enabled = value.get<bool>();
            continue;
        }
        const FieldInfo* info = out.type->field(key);
        if (info == nullptr) {
            error =
                component + ": unknown field " + quoted(key) + " (" + fieldList(*out.type) + ")";
            return false;
        }
        // info points into the type's fields vector, so within one component comparing these
        // pointers compares declaration positions, which the sort below relies on.
        out.fields.push_back({info, value});
    }
    // Declaration order, so that reading does not depend on how the file orders its keys.
    std::sort(out.fields.begin(), out.fields.end(),
              [](const FieldValue& a, const FieldValue& b) { return a.info < b.info; });
    return true;
}

}  // namespace

// Adds the marks only. A quote inside the text is not escaped, so the result suits messages, not
// JSON output.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Expects a fresh out: a key the file omits leaves the default in place, such as the tag
// "Untagged" or a scale of 1.
bool readObject(const nlohmann::json& j, const std::string& parentPath, std::size_t index,
                const ComponentRegistry& registry, ObjectData& out, std::string& error) {
    const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
    // With the parent path "A/B" and index 2 this reads: object "A/B/[2]".
    const std::string unnamed = "object " + quoted(prefix + "[" + std::to_string(index) + "]");
    if (!j.is_object()) {
        error = unnamed + ": expected {\"name\": ...}, got " + describeJson(j);
        return false;
    }
    // The name is read before the loop because every later message needs it, and items() walks the
    // keys in sorted order, which puts "active" and "children" ahead of "name".
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string()) {
        error =
            unnamed + (nameIt == j.end() ? ": missing \"name\""
                                         : ": \"name\" must be text, got " + describeJson(*nameIt));
        return false;
    }
    out.name = nameIt->get<std::string>();
    const std::string path = prefix + out.name;
    const std::string where = "object " + quoted(path);
    // Returns false so that a caller can set the message and leave in one statement.
    auto wrongType = [&](const std::string& key, const char* expected, const nlohmann::json& v) {
        error = where + ": \"" + key + "\" must be " + expected + ", got " + describeJson(v);
        return false;
    };

    for (const auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "id") {
            // Only emptiness is checked here; this function does not compare ids between objects.
            if (!value.is_string() || value.get<std::string>().empty()) {
                return wrongType(key, "non-empty text", value);
            }
            out.id = value.get<std::string>();
        } else if (key == "tag") {
            if (!value.is_string()) return wrongType(key, "text", value);
            out.tag = value.get<std::string>();
        } else if (key == "active" || key == "persistent") {
            if (!value.is_boolean()) return wrongType(key, "bool", value);
            (key == "active" ? out.active : out.persistent) = value.get<bool>();
        } else if (key == "position") {
            if (!readVector(value, 0.f, out.position))
                return wrongType(key, "[x, y, z] or [x, y] within 1e9 of 0", value);
        } else if (key == "scale") {
            if (!readVector(value, 1.f, out.scale))
                return wrongType(key, "[x, y, z] or [x, y]", value);
        } else if (key == "rotation") {
            if (!value.is_number() || !fitsContentNumber(value.get<double>()))
                return wrongType(key, "a number (degrees)", value);
            out.rotation = value.get<float>();
        } else if (key == "components") {
            if (!value.is_array()) return wrongType(key, "an array", value);
            // Sized once, so each component is filled in place and keeps the file's order.
            out.components.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!readComponent(value[i], where, i, registry, out.components[i], error)) {
                    return false;
                }
            }
        } else if (key == "children") {
            if (!value.is_array()) return wrongType(key, "an array", value);
            out.children.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Passes this object's full path down, so a child C of "A/B" is reported as
                // "A/B/C".
                if (!readObject(value[i], path, i, registry, out.children[i], error)) return false;
            }
        } else {
            // Refusing unknown keys means a misspelt "positon" is reported instead of silently
            // leaving the default position.
            error = where + ": unknown key " + quoted(key) + " (keys: " + kObjectKeys + ")";
            return false;
        }
    }
    return true;
}

}  // namespace engine::content
