#pragma once
// How a call (engine/call.h) is written in a content file:
//
//   {"object": "<id>", "call": "<operation>"}
//   {"object": "<id>", "component": "<type>", "call": "<operation>", "arg": <value>}
//
// "component" is needed only when several components of the target declare an operation of
// that name. "arg" is what the operation takes: text, an integer, a number, a bool, or an
// object reference ({"object": "<id>"} or null); it is left out for operations without one.
// Everything is checked when the file loads, like references.
#include <string>
#include <vector>

#include "engine/call.h"
#include "engine/content/field_codec.h"

namespace engine::content {

struct ComponentType;

template <>
struct FieldCodec<Call> {
    static const char* typeName() { return "call"; }
    static bool read(const nlohmann::json& j, Call& out, FieldContext& ctx);
    static void copy(const Call& from, Call& to, const RefRemap& remap) {
        to = from;
        to.forEachObjectRef([&](ObjectRef& ref) { remap.remap(ref); });
    }
};

template <>
struct HoldsObjectRefs<Call> : std::true_type {};

// Also used by animation clips, whose calls go to the animated object itself.
struct FoundOperation {
    const ComponentType* component = nullptr;
    const OperationInfo* operation = nullptr;
};

// The operation `operation` among an object's component types; `component` empty: the one
// type that declares it. `target` names the object in messages.
bool findOperation(const std::vector<const ComponentType*>& types, const std::string& target,
                   const std::string& component, const std::string& operation, FoundOperation& out,
                   std::string& error);

// What calls see of a live object: its name and the registered types of its components.
ObjectContent liveObjectContent(const GameObject& object);

// A literal as written (text, integer, number or bool); false for any other JSON.
bool literalArgument(const nlohmann::json& j, CallArgument& out);

// The literal as the operation takes it (an integer passes for a number). `given` false: no
// "arg" was written. Object arguments are not literals.
bool convertArgument(const FoundOperation& op, bool given, const CallArgument& literal,
                     CallArgument& out, std::string& error);

}  // namespace engine::content
