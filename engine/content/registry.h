#pragma once
// The component registry: maps each component's type name in the content files to its class
// and its editor-set fields.
//
// A component describes its fields in a static reflect function:
//
//   static void reflect(engine::content::Fields<GameManager>& f) {
//       f.field("bg_part", &GameManager::bg_part);
//       f.field("allBg_PartCountLimit", &GameManager::allBg_PartCountLimit);
//       f.operation("LoadScene", &GameManager::LoadScene);  // callable from content (operation.h)
//   }
//
// and is registered once by name: registry.add<GameManager>("GameManager").
// Scene records (plain structs inside component fields) describe themselves the same way.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/content/field_codec.h"
#include "engine/content/operation.h"
#include "engine/content/start_takes.h"
#include "engine/game_object.h"

namespace engine::content {

struct FieldInfo {
    std::string name;
    std::string typeName;
    // Reads the JSON value into the field of `object` (a T*). Reports errors through ctx.
    std::function<bool(const nlohmann::json&, void* object, FieldContext& ctx)> read;
    // Copies the field from one T to another, its references through `remap` (a template's
    // validated component into a placed copy, whose references point into the copy).
    std::function<void(const void* from, void* to, const RefRemap& remap)> copy;
    // The bytes of the recycled block a copy of the field of `object` takes (the elements of a
    // RecycledList), 0 for none: made ready at scene load with the components' blocks.
    std::function<std::size_t(const void* object)> copyBlockBytes;
};

template <class T>
class Fields {
  public:
    template <class F>
    Fields& field(std::string name, F T::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<F>::typeName();
        info.read = [member](const nlohmann::json& j, void* object, FieldContext& ctx) {
            return FieldCodec<F>::read(j, static_cast<T*>(object)->*member, ctx);
        };
        info.copy = [member](const void* from, void* to, const RefRemap& remap) {
            FieldCodec<F>::copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member,
                                remap);
        };
        info.copyBlockBytes = [member](const void* object) {
            return RecycledBlockBytes<F>::of(static_cast<const T*>(object)->*member);
        };
        fields_.push_back(std::move(info));
        return *this;
    }
    std::vector<FieldInfo>& list() { return fields_; }

    // A public operation that content may call (operation.h); names are unique per component.
    template <class Fn>
    Fields& operation(std::string name, Fn fn) {
        operations_.push_back(makeOperation<T>(std::move(name), fn));
        return *this;
    }
    // The same with a check of the authored argument when content loads (operation.h).
    template <class Fn>
    Fields& operation(std::string name, Fn fn, ArgumentCheck check) {
        operations_.push_back(makeOperation<T>(std::move(name), fn));
        operations_.back().checkArgument = std::move(check);
        return *this;
    }
    std::vector<OperationInfo>& operations() { return operations_; }

  private:
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
};

template <class T>
concept Reflected = requires(Fields<T>& f) {
    T::reflect(f);
};

struct ComponentType;
class ContentLibrary;
class Template;
struct ObjectData;

// What a component's load check sees of the object that carries it.
struct ObjectContent {
    std::string label;                             // `object "A/B"`, as errors name it
    std::vector<const ComponentType*> components;  // its authored components, in order
    const ContentLibrary* library = nullptr;       // null for files read on their own
    // The scene being read, for checks that need more of it: its top-level objects as
    // authored, and its templates as its fields name them (scene-local ones first). Null and
    // empty for template files and files read on their own.
    const std::vector<ObjectData>* sceneObjects = nullptr;
    std::function<const Template*(std::string_view name)> findSceneTemplate;
};

struct ComponentType {
    std::string name;
    std::type_index type;
    std::vector<FieldInfo> fields;
    // Adds a new, default-constructed component to the object (awake follows the engine's rules).
    std::function<Component&(GameObject&)> add;
    // A detached component, for validation and for reading a template's authored values.
    std::function<std::unique_ptr<Component>()> make;
    // The component as the T* its field readers expect (as void*).
    std::function<void*(Component&)> self;
    std::vector<OperationInfo> operations;
    // Optional check of an authored component against the object that carries it (an
    // animator's clip events calling its neighbours): `std::string validateOnObject(const
    // ObjectContent&) const` on the class; a non-empty text rejects the file.
    std::function<std::string(const Component&, const ObjectContent&)> validateOnObject;
    // sizeof the component, for the storage kept ready for placed copies.
    std::size_t size = 0;
    // Optional: what a copy takes as it starts (start_takes.h), from `void
    // takesAtStart(StartTakes&) const` on the class; also kept ready for placed copies.
    std::function<void(const Component&, StartTakes&)> takesAtStart;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
};

class ComponentRegistry {
  public:
    // The registry every engine uses; built-in engine components are registered on first use.
    static ComponentRegistry& global();

    template <class T>
    ComponentType& add(std::string name) {
        ComponentType type{
            std::move(name), std::type_index(typeid(T)), {}, {}, {}, {}, {}, {}, 0, {}};
        if constexpr (Reflected<T>) {
            Fields<T> f;
            T::reflect(f);
            type.fields = std::move(f.list());
            type.operations = std::move(f.operations());
        }
        if constexpr (requires(const T& t, const ObjectContent& o) {
                          { t.validateOnObject(o) } -> std::convertible_to<std::string>;
                      }) {
            type.validateOnObject = [](const Component& c, const ObjectContent& o) {
                return static_cast<const T&>(c).validateOnObject(o);
            };
        }
        if constexpr (requires(const T& t, StartTakes& s) { t.takesAtStart(s); }) {
            type.takesAtStart = [](const Component& c, StartTakes& s) {
                static_cast<const T&>(c).takesAtStart(s);
            };
        }
        type.size = sizeof(T);
        type.add = [](GameObject& o) -> Component& { return o.addComponent<T>(); };
        type.make = [] { return std::unique_ptr<Component>(new T()); };
        type.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        return insert(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<std::string> names() const;

  private:
    ComponentType& insert(ComponentType type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

// Registered name of T, for error messages and component references.
template <class T>
std::string registeredName() {
    const ComponentType* t = ComponentRegistry::global().find(std::type_index(typeid(T)));
    return t != nullptr ? t->name : std::string(typeid(T).name());
}

// The reflected fields of record R: one table, built when content first reads an R, so that
// copying records into placed copies later finds it made.
template <class R>
const std::vector<FieldInfo>& recordFields() {
    static const std::vector<FieldInfo> fields = [] {
        Fields<R> f;
        R::reflect(f);
        return std::move(f.list());
    }();
    return fields;
}

template <class R>
bool FieldCodec<R, std::enable_if_t<std::is_class_v<R> && std::is_void_v<decltype(R::reflect(
                                                              std::declval<Fields<R>&>()))>>>::
    read(const nlohmann::json& j, R& out, FieldContext& ctx) {
    return readRecordFields(j, &out, recordFields<R>(), ctx);
}

template <class R>
void FieldCodec<R, std::enable_if_t<std::is_class_v<R> && std::is_void_v<decltype(R::reflect(
                                                              std::declval<Fields<R>&>()))>>>::
    copy(const R& from, R& to, const RefRemap& remap) {
    to = from;  // members the record does not reflect come along as they are
    for (const FieldInfo& f : recordFields<R>()) f.copy(&from, &to, remap);
}

}  // namespace engine::content
