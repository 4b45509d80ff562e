#pragma once
// One authored scene object as read from a content file: its own settings, its components with
// their field values (still as JSON, read into live components when a copy is built) and its
// children.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"

namespace engine::content {

struct ComponentType;
struct FieldInfo;

struct FieldValue {
    const FieldInfo* info = nullptr;
    nlohmann::json value;
};

struct ComponentData {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;  // in the order the component declares them
};

struct ObjectData {
    std::string id;  // optional; unique within its file
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    bool persistent = false;  // survives scene loads
    Vec3 position{0.f};
    float rotation = 0.f;  // degrees about the view axis
    Vec3 scale{1.f};
    std::vector<ComponentData> components;
    std::vector<ObjectData> children;
};

}  // namespace engine::content
