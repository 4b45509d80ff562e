/*
 * Turns a call written in JSON into a Call that holds its target, component type, operation and
 * argument. FieldCodec<Call>::read drives the work: it checks the keys, asks the context for the
 * object and then for its component types, lets findOperation pick the operation, and converts the
 * argument to the kind that operation takes. An operation's own argument check runs last, on the
 * converted value. A failing step returns false with the reason as text, and the Call is assigned
 * only at the end or when a build finds its target gone.
 */
#include "engine/content/call_codec.h"

#include <algorithm>

#include "engine/content/library.h"
#include "engine/content/object_parser.h"
#include "engine/content/registry.h"

namespace engine::content {
namespace {

// Ends in "got " because both users append describeJson of the value they refused.
constexpr const char* kCallForm =
    "expected call {\"object\": \"<id>\", \"call\": \"<operation>\"} (with \"component\" and "
    "\"arg\" where needed), got ";

// Only the first letter is tested, and only against a, i and o; a name starting with anything else
// gets "a ".
std::string withArticle(ArgumentKind kind) {
    const std::string name = argumentKindName(kind);
    const bool vowel = name[0] == 'a' || name[0] == 'i' || name[0] == 'o';
    return (vowel ? "an " : "a ") + name;
}

std::string qualified(const FoundOperation& op) {
    return quoted(op.component->name + "." + op.operation->name);
}

// Gives a suffix that starts with a space, such as " (operations: Door.Open, Lamp.Dim)" with
// withType set, ready to append to a message. It is empty when no type has operations, which
// callers test to use other wording. The seen list keeps a type carried twice by one object from
// being listed twice.
std::string operationList(const std::vector<const ComponentType*>& types, bool withType) {
    std::string names;
    std::vector<const ComponentType*> seen;
    for (const ComponentType* t : types) {
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        for (const OperationInfo& o : t->operations) {
            names += (names.empty() ? "" : ", ") + (withType ? t->name + "." : "") + o.name;
        }
    }
    return names.empty() ? "" : " (operations: " + names + ")";
}

// The reverse of literalArgument, used to describe a refused literal in messages. An empty
// argument or an object reference comes out as null.
nlohmann::json literalJson(const CallArgument& a) {
    if (const auto* s = std::get_if<std::string>(&a)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&a)) return *n;
    if (const auto* x = std::get_if<double>(&a)) return *x;
    if (const auto* b = std::get_if<bool>(&a)) return *b;
    return nullptr;
}

}  // namespace

ArgumentCheck sceneNameArgument(std::initializer_list<const char*> alsoAccepted) {
    // The words are copied into a vector that the lambda captures by value, since the array behind
    // an initializer_list does not outlive the call while the returned check does.
    std::vector<std::string> words(alsoAccepted.begin(), alsoAccepted.end());
    return [words](const CallArgument& arg, const ContentLibrary* library) -> std::string {
        const auto* name = std::get_if<std::string>(&arg);
        // An empty result means accepted. Without text, or without a library to ask, there is
        // nothing to compare, so the argument passes.
        if (name == nullptr || library == nullptr) return {};
        if (std::find(words.begin(), words.end(), *name) != words.end()) return {};
        if (library->buildIndex(*name) >= 0) return {};
        return "no scene " + quoted(*name) + " in the build list (build.json)";
    };
}

// Writes out only on success and error only on failure. With a component named, just that type is
// searched; without one, exactly one distinct type among the object's components must declare the
// operation.
bool findOperation(const std::vector<const ComponentType*>& types, const std::string& target,
                   const std::string& component, const std::string& operation, FoundOperation& out,
                   std::string& error) {
    if (!component.empty()) {
        // The registry is asked before the object's own types, so a misspelled type name and a
        // real type that the target lacks give different messages.
        const ComponentType* type = ComponentRegistry::global().find(component);
        if (type == nullptr) {
            error = "no component type named " + quoted(component);
            return false;
        }
        if (std::find(types.begin(), types.end(), type) == types.end()) {
            error = target + " has no " + component + " component";
            return false;
        }
        const OperationInfo* op = type->operation(operation);
        if (op == nullptr) {
            const std::string known = operationList({type}, false);
            error = "component " + quoted(component) + " has no operation " + quoted(operation) +
                    (known.empty() ? " (it has no operations)" : known);
            return false;
        }
        out = {type, op};
        return true;
    }
    // Collects distinct types, not components: for types {A, A, B} where only A declares the
    // operation, the list is {A} and the call is unambiguous. Counting components would refuse it.
    std::vector<const ComponentType*> declaring;
    for (const ComponentType* t : types) {
        if (t->operation(operation) != nullptr &&
            std::find(declaring.begin(), declaring.end(), t) == declaring.end()) {
            declaring.push_back(t);
        }
    }
    if (declaring.empty()) {
        const std::string known = operationList(types, true);
        error = target + " has no component with an operation " + quoted(operation) +
                (known.empty() ? " (its components have no operations)" : known);
        return false;
    }
    if (declaring.size() > 1) {
        std::string names;
        for (const ComponentType* t : declaring) names += (names.empty() ? "" : ", ") + t->name;
        error = "operation " + quoted(operation) + " is declared by several components of " +
                target + ": " + names + "; name one with \"component\"";
        return false;
    }
    out = {declaring.front(), declaring.front()->operation(operation)};
    return true;
}

ObjectContent liveObjectContent(const GameObject& object) {
    ObjectContent out;
    out.label = "object " + quoted(object.name());
    const ComponentRegistry& registry = ComponentRegistry::global();
    for (const auto& owned : object.components()) {
        const Component& c = *owned;
        // typeid on the reference gives the component's actual class, which is the registry's key.
        // A component whose class is not registered is left out, so calls cannot reach it; two
        // components of one class add their type twice.
        if (const ComponentType* type = registry.find(std::type_index(typeid(c)))) {
            out.components.push_back(type);
        }
    }
    return out;
}

bool literalArgument(const nlohmann::json& j, CallArgument& out) {
    if (j.is_string()) {
        out = j.get<std::string>();
    } else if (j.is_boolean()) {
        // Integers have to be tested before numbers, because is_number is also true for them. In
        // the other order 3 would be stored as a double and refused by operations that take an
        // integer.
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
    } else if (j.is_number()) {
        out = j.get<double>();
    } else {
        return false;
    }
    return true;
}

bool convertArgument(const FoundOperation& op, bool given, const CallArgument& literal,
                     CallArgument& out, std::string& error) {
    const ArgumentKind kind = op.operation->argument;
    // Handled before the message below is built, since "takes a ... argument" makes no sense for
    // an operation without one.
    if (kind == ArgumentKind::None) {
        if (!given) {
            out = std::monostate{};
            return true;
        }
        error = "operation " + qualified(op) + " takes no argument, got " +
                describeJson(literalJson(literal));
        return false;
    }
    const std::string takes =
        "operation " + qualified(op) + " takes " + withArticle(kind) + " argument";
    if (!given) {
        error = takes + " (\"arg\")";
        return false;
    }
    bool fits = false;
    switch (kind) {
        case ArgumentKind::Text:
            fits = std::holds_alternative<std::string>(literal);
            break;
        case ArgumentKind::Integer:
            fits = std::holds_alternative<std::int64_t>(literal);
            break;
        case ArgumentKind::Number:
            // Widening goes one way: 3 becomes 3.0 for a number, but 3.0 is refused where an
            // integer is taken.
            if (const auto* n = std::get_if<std::int64_t>(&literal)) {
                out = static_cast<double>(*n);
                return true;
            }
            fits = std::holds_alternative<double>(literal);
            break;
        case ArgumentKind::Bool:
            fits = std::holds_alternative<bool>(literal);
            break;
        // Object never fits a literal, so text or a number given to such an operation ends in the
        // error below.
        case ArgumentKind::Object:
        case ArgumentKind::None:
            break;
    }
    if (!fits) {
        error = takes + ", got " + describeJson(literalJson(literal));
        return false;
    }
    out = literal;
    return true;
}

bool FieldCodec<Call>::read(const nlohmann::json& j, Call& out, FieldContext& ctx) {
    if (!j.is_object()) return ctx.fail(kCallForm + describeJson(j));
    // Checks every key and its type first, so the get<std::string>() calls further down cannot
    // meet a value of another type. Only "arg" may hold something other than text.
    for (const auto& [key, value] : j.items()) {
        if (key != "object" && key != "component" && key != "call" && key != "arg") {
            return ctx.fail("unknown key " + quoted(key) +
                            " in a call (keys: object, component, call, arg)");
        }
        if (key != "arg" && !value.is_string()) {
            return ctx.fail("call \"" + key + "\" must be text, got " + describeJson(value));
        }
    }
    if (!j.contains("object") || !j.contains("call")) return ctx.fail(kCallForm + describeJson(j));
    const std::string id = j["object"].get<std::string>();
    const std::string operation = j["call"].get<std::string>();
    const std::string component = j.value("component", std::string());

    if (!ctx.object) return ctx.fail("object references cannot be resolved here");
    ObjectRef target;
    // No component is required of the target at this point, because findOperation checks the types
    // itself. The resolver is expected to have set the error when it returns false.
    if (!ctx.object(id, ComponentNeed{}, target)) return false;
    ObjectContent content;
    if (!ctx.objectContent || !ctx.objectContent(id, content)) {
        if (ctx.validating)
            return ctx.fail("the components of object id " + quoted(id) +
                            " cannot be looked up here");
        // Building, with a scene object destroyed since: the call says so when it runs.
        out = Call{};
        return true;
    }
    FoundOperation found;
    std::string error;
    if (!findOperation(content.components, content.label + " (id " + quoted(id) + ")", component,
                       operation, found, error)) {
        return ctx.fail(error);
    }
    const auto arg = j.find("arg");
    const bool given = arg != j.end();
    CallArgument argument;
    // An object argument goes through the reference codec, so null is accepted and gives an empty
    // reference. If "arg" was left out, the other branch runs and convertArgument reports it as
    // missing.
    if (found.operation->argument == ArgumentKind::Object && given) {
        ObjectRef ref;
        if (!FieldCodec<ObjectRef>::read(*arg, ref, ctx)) {
            ctx.error = "\"arg\": " + ctx.error;
            return false;
        }
        argument = ref;
    } else {
        CallArgument literal;
        // Arrays, objects and null are not literals and never reach convertArgument, so their
        // message is put together here from the raw JSON.
        if (given && !literalArgument(*arg, literal)) {
            const std::string takes =
                found.operation->argument == ArgumentKind::None
                    ? "takes no argument"
                    : "takes " + withArticle(found.operation->argument) + " argument";
            return ctx.fail("operation " + qualified(found) + " " + takes + ", got " +
                            describeJson(*arg));
        }
        if (!convertArgument(found, given, literal, argument, error)) return ctx.fail(error);
    }
    // Sees the value after conversion: for an operation that takes a number, an authored 3 arrives
    // as the double 3.0.
    if (found.operation->checkArgument) {
        const std::string problem = found.operation->checkArgument(argument, content.library);
        if (!problem.empty()) return ctx.fail("operation " + qualified(found) + ": " + problem);
    }
    out = Call{target, found.component, found.operation, std::move(argument)};
    return true;
}

}  // namespace engine::content
