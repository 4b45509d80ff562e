#pragma once
// How each kind of editor-set field is read from a content file, and copied from a template's
// validated component into a placed copy (copy(from, to, remap): plain values as they are,
// references through RefRemap::remap, arrays and records element by element).
//
//   number            3, 2.5                 int fields take integers only
//   bool              true
//   text              "Main Camera"
//   vector            [x, y] or [x, y, z]
//   colour            "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1
//   object reference  {"object": "<id>"} or null
//   call              {"object": "<id>", "call": "<operation>", ...} (call_codec.h)
//   template          {"template": "<name>"} or null
//   audio clip        {"clip": "<name>"} or null
//   sprite            {"sprite": "<name>"} or null
//   array             [ ... ] of any of these
//   record            { "field": value, ... } for structs with a reflect function
//
// Only the JSON forward declarations are needed here: every component's header reaches this one
// through registry.h. Codecs are declared here and defined in field_codec.cpp; the templates only
// hand the JSON value on to non-template helpers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/recycled_storage.h"

namespace engine {
struct AudioClip;
struct Sprite;
}  // namespace engine

namespace engine::content {

class Template;
template <class T>
class Fields;
struct FieldInfo;
struct ObjectContent;

// The component an object reference must point at: a type T, matched with its subclasses.
struct ComponentNeed {
    std::type_index type = std::type_index(typeid(void));  // void: any object will do
    bool (*matches)(const Component&) = nullptr;

    template <class T>
    static ComponentNeed of() {
        return {std::type_index(typeid(T)),
                [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
    }
};

// What a field reader needs from the loader: reference lookups and error reporting.
struct FieldContext {
    // When validating, references are only checked, not resolved.
    bool validating = true;
    // Resolves an object id to `out`; the object must carry the needed component. Reports
    // through fail() and returns false when it cannot.
    std::function<bool(const std::string& id, const ComponentNeed& need, ObjectRef& out)> object;
    // The components of an object id (already resolved by `object`) and how messages name it,
    // for calls; false when they cannot be looked up.
    std::function<bool(const std::string& id, ObjectContent& out)> objectContent;
    std::function<const Template*(const std::string& name)> findTemplate;
    std::function<const AudioClip*(const std::string& name)> findClip;
    std::function<const Sprite*(const std::string& name)> findSprite;

    std::string error;  // the first error; reading stops at it
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

// Where references go when a template's validated component is copied into a placed copy:
// stand-ins (ObjectRef::placeholder) for the template's objects and for the scene objects it
// names become the copy's own objects and those scene objects; any other reference stays.
class RefRemap {
  public:
    RefRemap() = default;  // keeps every reference
    explicit RefRemap(std::span<const ObjectRef> targets) : targets_(targets) {}

    void remap(ObjectRef& ref) const {
        if (!ref.isPlaceholder()) return;
        const std::uint32_t n = ref.placeholderIndex();
        ref = n < targets_.size() ? targets_[n] : ObjectRef();
    }

  private:
    std::span<const ObjectRef> targets_;
};

// Codecs of values that hold no references copy them as they are.
struct PlainCopy {
    template <class F>
    static void copy(const F& from, F& to, const RefRemap&) {
        to = from;
    }
};

std::string describeJson(const nlohmann::json& j);
// Authored numbers are stored as float: larger ones would become infinite (and break whatever
// they reach, the physics first).
inline constexpr double kMaxContentNumber = 1.0e9;
bool fitsContentNumber(double v);
bool readRecordFields(const nlohmann::json& j, void* record, const std::vector<FieldInfo>& fields,
                      FieldContext& ctx);
bool readInteger(const nlohmann::json& j, std::int64_t& out, FieldContext& ctx);
bool readNumber(const nlohmann::json& j, double& out, FieldContext& ctx);
// Checks that j is an array, then reads its items in order: `resize` gets the item count first.
// A failing item's error is prefixed with its index.
bool readArray(const nlohmann::json& j, const std::function<void(std::size_t count)>& resize,
               const std::function<bool(std::size_t index, const nlohmann::json& item)>& readItem,
               FieldContext& ctx);

template <class F, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be authored

template <>
struct FieldCodec<bool> : PlainCopy {
    static const char* typeName() { return "bool"; }
    static bool read(const nlohmann::json& j, bool& out, FieldContext& ctx);
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>>
    : PlainCopy {
    static const char* typeName() { return "integer"; }
    static bool read(const nlohmann::json& j, F& out, FieldContext& ctx) {
        std::int64_t value = 0;
        if (!readInteger(j, value, ctx)) return false;
        out = static_cast<F>(value);
        return true;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> : PlainCopy {
    static const char* typeName() { return "number"; }
    static bool read(const nlohmann::json& j, F& out, FieldContext& ctx) {
        double value = 0.0;
        if (!readNumber(j, value, ctx)) return false;
        out = static_cast<F>(value);
        return true;
    }
};

template <>
struct FieldCodec<std::string> : PlainCopy {
    static const char* typeName() { return "text"; }
    static bool read(const nlohmann::json& j, std::string& out, FieldContext& ctx);
};

template <>
struct FieldCodec<Vec2> : PlainCopy {
    static const char* typeName() { return "vector2"; }
    static bool read(const nlohmann::json& j, Vec2& out, FieldContext& ctx);
};

template <>
struct FieldCodec<Vec3> : PlainCopy {
    static const char* typeName() { return "vector3"; }
    static bool read(const nlohmann::json& j, Vec3& out, FieldContext& ctx);
};

template <>
struct FieldCodec<Color> : PlainCopy {
    static const char* typeName() { return "colour"; }
    static bool read(const nlohmann::json& j, Color& out, FieldContext& ctx);
};

template <>
struct FieldCodec<ObjectRef> {
    static const char* typeName() { return "object reference"; }
    static bool read(const nlohmann::json& j, ObjectRef& out, FieldContext& ctx);
    // Shared by component references: the object must carry the `need`ed component.
    static bool readRequiring(const nlohmann::json& j, ObjectRef& out, const ComponentNeed& need,
                              FieldContext& ctx);
    static void copy(const ObjectRef& from, ObjectRef& to, const RefRemap& remap) {
        to = from;
        remap.remap(to);
    }
};

// engine::ComponentRef (object_ref.h).
template <class T>
struct FieldCodec<ComponentRef<T>> {
    static const char* typeName() { return "component reference"; }
    static bool read(const nlohmann::json& j, ComponentRef<T>& out, FieldContext& ctx) {
        ObjectRef ref;
        if (!FieldCodec<ObjectRef>::readRequiring(j, ref, ComponentNeed::of<T>(), ctx))
            return false;
        out = ComponentRef<T>(ref, ref ? ref->template getComponent<T>() : nullptr);
        return true;
    }
    // A stand-in takes the copy's object and the first T on it, as reading would.
    static void copy(const ComponentRef<T>& from, ComponentRef<T>& to, const RefRemap& remap) {
        ObjectRef ref = from.object();
        if (!ref.isPlaceholder()) {
            to = from;
            return;
        }
        remap.remap(ref);
        to = ComponentRef<T>(ref, ref ? ref->template getComponent<T>() : nullptr);
    }
};

template <>
struct FieldCodec<const Template*> : PlainCopy {
    static const char* typeName() { return "template"; }
    static bool read(const nlohmann::json& j, const Template*& out, FieldContext& ctx);
};

template <>
struct FieldCodec<const AudioClip*> : PlainCopy {
    static const char* typeName() { return "audio clip"; }
    static bool read(const nlohmann::json& j, const AudioClip*& out, FieldContext& ctx);
};

template <>
struct FieldCodec<const Sprite*> : PlainCopy {
    static const char* typeName() { return "sprite"; }
    static bool read(const nlohmann::json& j, const Sprite*& out, FieldContext& ctx);
};

// Any allocator: the list fields of components placed while riding take recycled storage
// (engine::RecycledList), so that copying them from the template needs no heap.
template <class E, class A>
struct FieldCodec<std::vector<E, A>> {
    static const char* typeName() { return "array"; }
    static bool read(const nlohmann::json& j, std::vector<E, A>& out, FieldContext& ctx) {
        std::vector<E, A> values;
        const bool ok = readArray(
            j, [&values](std::size_t count) { values.resize(count); },
            [&values, &ctx](std::size_t i, const nlohmann::json& item) {
                return FieldCodec<E>::read(item, values[i], ctx);
            },
            ctx);
        if (ok) out = std::move(values);
        return ok;
    }
    static void copy(const std::vector<E, A>& from, std::vector<E, A>& to, const RefRemap& remap);
};

// Whether a field type can hold object references. Records count as such: their fields are
// not known here.
template <class F, class Enable = void>
struct HoldsObjectRefs : std::false_type {};
template <>
struct HoldsObjectRefs<ObjectRef> : std::true_type {};
template <class T>
struct HoldsObjectRefs<ComponentRef<T>> : std::true_type {};
template <class E, class A>
struct HoldsObjectRefs<std::vector<E, A>> : HoldsObjectRefs<E> {};
template <class R>
struct HoldsObjectRefs<R, std::enable_if_t<std::is_class_v<R> && std::is_void_v<decltype(R::reflect(
                                                                     std::declval<Fields<R>&>()))>>>
    : std::true_type {};

// Records: plain structs with `static void reflect(Fields<R>&)`.
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && std::is_void_v<decltype(R::reflect(
                                                                std::declval<Fields<R>&>()))>>> {
    static const char* typeName() { return "record"; }
    static bool read(const nlohmann::json& j, R& out, FieldContext& ctx);
    static void copy(const R& from, R& to, const RefRemap& remap);
};

// The recycled block a copy of a field takes: a RecycledList's elements (a copy has room for
// just those); other fields take none.
template <class F>
struct RecycledBlockBytes {
    static std::size_t of(const F&) { return 0; }
};
template <class E>
struct RecycledBlockBytes<std::vector<E, RecycledAllocator<E>>> {
    static std::size_t of(const std::vector<E, RecycledAllocator<E>>& list) {
        return list.size() * sizeof(E);
    }
};

template <class E, class A>
void FieldCodec<std::vector<E, A>>::copy(const std::vector<E, A>& from, std::vector<E, A>& to,
                                         const RefRemap& remap) {
    if constexpr (!HoldsObjectRefs<E>::value) {
        to = from;
    } else {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<E>::copy(from[i], to[i], remap);
    }
}

}  // namespace engine::content
