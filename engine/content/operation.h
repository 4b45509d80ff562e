#pragma once
// Public operations of a component: what scene content may call (a button's click list, an
// animation event, an event trigger). A component declares them beside its fields:
//
//   static void reflect(engine::content::Fields<GameManager>& f) {
//       f.field("bg_part", &GameManager::bg_part);
//       f.operation("LoadScene", &GameManager::LoadScene);
//   }
//
// An operation takes no argument or one of: text, integer, number, bool, object reference.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/game_object.h"
#include "engine/object_ref.h"

namespace engine::content {

class ContentLibrary;

enum class ArgumentKind { None, Text, Integer, Number, Bool, Object };

// "text", "integer", ... as messages and the content format name them.
constexpr const char* argumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::Text:
            return "text";
        case ArgumentKind::Integer:
            return "integer";
        case ArgumentKind::Number:
            return "number";
        case ArgumentKind::Bool:
            return "bool";
        case ArgumentKind::Object:
            return "object reference";
        case ArgumentKind::None:
            break;
    }
    return "no";
}

// An authored argument, already of the operation's kind (None: no argument).
using CallArgument =
    std::variant<std::monostate, std::string, std::int64_t, double, bool, ObjectRef>;

// A check of an authored argument when its content loads: a non-empty text refuses the file.
// `library` is null for files read on their own, which have nothing to check against.
using ArgumentCheck =
    std::function<std::string(const CallArgument& arg, const ContentLibrary* library)>;

// A text argument naming a scene of the build list, or one of `alsoAccepted` (words with a
// meaning of their own to the operation).
ArgumentCheck sceneNameArgument(std::initializer_list<const char*> alsoAccepted = {});

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // Calls the operation on `self` (the component as its own class, as ComponentType::self
    // gives it); `arg` holds a value of `argument`'s kind.
    std::function<void(void* self, const CallArgument& arg)> invoke;
    ArgumentCheck checkArgument;  // may be empty
};

// How an operation's parameter type is authored and handed over.
template <class A, class Enable = void>
struct OperationArgument {
    static constexpr bool supported = false;
};

template <class A>
struct OperationArgument<
    A, std::enable_if_t<std::is_same_v<std::remove_cvref_t<A>, std::string> ||
                        std::is_same_v<std::remove_cvref_t<A>, std::string_view>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Text;
    static const std::string& get(const CallArgument& a) { return std::get<std::string>(a); }
};

template <class A>
struct OperationArgument<A, std::enable_if_t<std::is_same_v<std::remove_cvref_t<A>, bool>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Bool;
    static bool get(const CallArgument& a) { return std::get<bool>(a); }
};

template <class A>
struct OperationArgument<A, std::enable_if_t<std::is_integral_v<std::remove_cvref_t<A>> &&
                                             !std::is_same_v<std::remove_cvref_t<A>, bool>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Integer;
    static std::remove_cvref_t<A> get(const CallArgument& a) {
        return static_cast<std::remove_cvref_t<A>>(std::get<std::int64_t>(a));
    }
};

template <class A>
struct OperationArgument<A, std::enable_if_t<std::is_floating_point_v<std::remove_cvref_t<A>>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Number;
    static std::remove_cvref_t<A> get(const CallArgument& a) {
        return static_cast<std::remove_cvref_t<A>>(std::get<double>(a));
    }
};

template <class A>
struct OperationArgument<A, std::enable_if_t<std::is_same_v<std::remove_cvref_t<A>, ObjectRef>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static ObjectRef get(const CallArgument& a) { return std::get<ObjectRef>(a); }
};

// A plain object pointer receives nullptr once the referred object is gone.
template <class A>
struct OperationArgument<A, std::enable_if_t<std::is_same_v<A, GameObject*>>> {
    static constexpr bool supported = true;
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static GameObject* get(const CallArgument& a) { return std::get<ObjectRef>(a).get(); }
};

namespace detail {
template <class T, class... A, class Fn>
OperationInfo makeOperation(std::string name, Fn fn) {
    static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
    OperationInfo info;
    info.name = std::move(name);
    if constexpr (sizeof...(A) == 0) {
        info.invoke = [fn](void* self, const CallArgument&) { (static_cast<T*>(self)->*fn)(); };
    } else {
        using Arg = OperationArgument<A...>;
        static_assert(Arg::supported,
                      "an operation's argument is text, an integer, a number, a bool or an "
                      "object reference (engine::ObjectRef or engine::GameObject*)");
        info.argument = Arg::kind;
        info.invoke = [fn](void* self, const CallArgument& arg) {
            (static_cast<T*>(self)->*fn)(Arg::get(arg));
        };
    }
    return info;
}
}  // namespace detail

// The operation record for a member function of T (or of a base class of T); what it returns
// is dropped.
template <class T, class C, class R, class... A>
OperationInfo makeOperation(std::string name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "an operation is a member function of the component");
    return detail::makeOperation<T, A...>(std::move(name), fn);
}
template <class T, class C, class R, class... A>
OperationInfo makeOperation(std::string name, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "an operation is a member function of the component");
    return detail::makeOperation<T, A...>(std::move(name), fn);
}

}  // namespace engine::content
