/*
 * Looks up a call's target and component at the moment it runs, then hands the stored argument to
 * the operation. A call that cannot run logs a warning and returns false, and a list carries on
 * with its next call.
 */
#include "engine/call.h"

#include <typeindex>

#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {
namespace {

std::string describeArgument(const content::CallArgument& arg) {
    struct Describe {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(double x) const { return std::to_string(x); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const ObjectRef& r) const {
            const GameObject* o = r.get();
            return o != nullptr ? "\"" + o->name() + "\"" : "null";
        }
    };
    return std::visit(Describe{}, arg);
}

}  // namespace

// Copes with a null operation and a target that is gone, as invoke() words its warnings with it
// after a lookup has failed.
std::string Call::describe() const {
    const std::string name = component != nullptr && operation != nullptr
                                 ? component->name + "." + operation->name
                                 : std::string("(no operation)");
    const GameObject* o = target.get();
    return name + "(" + describeArgument(argument) + ") on " +
           (o != nullptr ? "\"" + o->name() + "\"" : std::string("a destroyed object"));
}

bool Call::invoke() const {
    if (component == nullptr || operation == nullptr) {
        Log::warning("A call that names no operation was not run");
        return false;
    }
    GameObject* o = target.get();
    if (o == nullptr) {
        Log::warning("Call " + describe() + " not run: its object is gone");
        return false;
    }
    for (const auto& owned : o->components()) {
        Component& c = *owned;
        // Compares the exact runtime type: a component of a class derived from the named one does
        // not match.
        if (std::type_index(typeid(c)) == component->type) {
            operation->invoke(component->self(c), argument);
            // Leaving here means the loop never steps on through a component list the operation
            // may have changed.
            return true;
        }
    }
    Log::warning("Call " + describe() + " not run: the object has no " + component->name +
                 " component any more");
    return false;
}

void invokeAll(const std::vector<Call>& calls) {
    const std::vector<Call> snapshot = calls;
    // The target is looked up only when its turn comes, so a call whose object an earlier one
    // destroyed just logs its warning.
    for (const Call& call : snapshot) call.invoke();
}

void invokeAll(const RecycledList<Call>& calls) {
    const RecycledList<Call> snapshot = calls;
    for (const Call& call : snapshot) call.invoke();
}

}  // namespace engine
