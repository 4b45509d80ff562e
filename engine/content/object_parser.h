#pragma once
// Reads the structure of authored objects: their own keys, component types and field names.
// Field values are checked later, when the validator reads them into detached components.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/object_data.h"

namespace engine::content {

class ComponentRegistry;

// Reads one object and its children. `parentPath` is the "/"-joined names of its ancestors and
// `index` its place among its siblings (to name it when it has no name). Errors name the object.
bool readObject(const nlohmann::json& j, const std::string& parentPath, std::size_t index,
                const ComponentRegistry& registry, ObjectData& out, std::string& error);

// `"text"`: a name quoted for error messages.
std::string quoted(const std::string& text);

}  // namespace engine::content
