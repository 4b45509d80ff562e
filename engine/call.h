#pragma once
// A call authored in content: an operation of one component of a target object, with its
// argument (docs/content-format.md, "Calls"). Read and checked when the content loads; run by
// buttons, animation events and event triggers.
#include <string>
#include <variant>
#include <vector>

#include "engine/content/operation.h"
#include "engine/object_ref.h"
#include "engine/recycled_storage.h"

namespace engine {

namespace content {
struct ComponentType;
}

struct Call {
    ObjectRef target;
    const content::ComponentType* component = nullptr;  // the class that declares the operation
    const content::OperationInfo* operation = nullptr;
    content::CallArgument argument;  // of the operation's kind

    // Runs the operation on the target's first component of that class, whether that component
    // is enabled or not. False, with a warning, when the target or the component is gone.
    bool invoke() const;
    // `GameManager.LoadScene("reply") on "GameManager"`, for log lines.
    std::string describe() const;

    // Every object reference the call holds (the target and an object argument), for copies
    // that map references onto their own objects.
    template <class Fn>
    void forEachObjectRef(Fn&& fn) {
        fn(target);
        if (auto* ref = std::get_if<ObjectRef>(&argument)) fn(*ref);
    }
};

// Runs the calls in order. Works on a copy: a call may change the list's owner.
void invokeAll(const std::vector<Call>& calls);
void invokeAll(const RecycledList<Call>& calls);

}  // namespace engine
