/*
 * Checks a content file by building its components detached and reading the authored fields into
 * them. Adding objects flattens each tree into entries_; run() then maps the ids, makes the
 * components, reads the fields through the callbacks of a FieldContext, hands the finished
 * components to their templates and lets the components check themselves. References go through
 * resolve(), which relies on the ids and components of the earlier passes. The entries point at
 * the caller's object data and templates, so these must stay in place until run() is done.
 */
#include "engine/content/validator.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/content/library.h"
#include "engine/content/object_parser.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"

namespace engine::content {
namespace {

// The registered name of a component class, else its C++ name.
std::string componentName(std::type_index type) {
    if (const ComponentType* t = ComponentRegistry::global().find(type)) return t->name;
    int status = 0;
    // The demangled name is allocated with malloc, hence the free() below, which also accepts the
    // null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

// Objects in the tree, the root included.
std::uint32_t objectCount(const ObjectData& data) {
    // Counts the object itself and then each subtree: a root with two children, one of which has a
    // child, gives 4.
    std::uint32_t n = 1;
    for (const ObjectData& child : data.children) n += objectCount(child);
    return n;
}

}  // namespace

Validator::Validator(std::string file, const SceneData* scene, const ContentLibrary* library)
    : file_(std::move(file)), scene_(scene), library_(library) {}

Validator::~Validator() = default;

void Validator::addSceneObjects(const std::vector<ObjectData>& objects) {
    for (const ObjectData& o : objects) addTree(o, "", o.name, nullptr, false);
}

void Validator::addTemplate(Template& tmpl, std::string label) {
    // Results of an earlier validation are dropped and the build index starts again at 0, because
    // indexInOwner counts within one template.
    tmpl.components_.clear();
    tmpl.sceneReferenceIds_.clear();
    nextIndexInOwner_ = 0;
    addTree(tmpl.root(), label, tmpl.root().name, &tmpl, true);
}

void Validator::addTree(const ObjectData& data, const std::string& prefix, const std::string& path,
                        Template* owner, bool root) {
    auto entry = std::make_unique<Entry>();
    entry->data = &data;
    entry->label = prefix + "object " + quoted(path);
    entry->owner = owner;
    entry->isTemplateRoot = root;
    // Numbered before the children are visited, so a parent precedes its subtree: root 0, first
    // child 1, that child's child 2, second child 3. The order must match the one in which copies
    // are built.
    if (owner != nullptr) entry->indexInOwner = nextIndexInOwner_++;
    entries_.push_back(std::move(entry));
    for (const ObjectData& child : data.children) {
        addTree(child, prefix, path + "/" + child.name, owner, false);
    }
}

bool Validator::resolve(const Entry& from, const std::string& id, const ComponentNeed& need,
                        FieldContext& ctx, ObjectRef& out) const {
    auto it = ids_.find(id);
    if (it == ids_.end()) return ctx.fail("no object with id " + quoted(id));
    const Entry& target = *it->second;
    // A template's objects exist only in its copies: only the template itself can point at them.
    if (target.owner != nullptr && target.owner != from.owner) {
        return ctx.fail("object id " + quoted(id) + " belongs to template " +
                        quoted(target.owner->name()) + " and cannot be referred to from here");
    }
    if (need.matches != nullptr) {
        bool found = false;
        // One matching component is enough. This looks at the target's detached components, so
        // run() must have made them for the whole file before the first field is read.
        for (const auto& c : target.detached) found = found || need.matches(*c);
        if (!found) {
            return ctx.fail(target.label + " (id " + quoted(id) + ") has no " +
                            componentName(need.type) + " component");
        }
    }
    if (from.owner == nullptr) return true;  // checked only: scene objects are built from JSON
    // A template's components hold stand-ins, swapped for the real objects in every copy: its
    // own objects by build order, then the scene objects it names.
    Template& owner = *from.owner;
    if (target.owner == from.owner) {
        out = ObjectRef::placeholder(target.indexInOwner);
        return true;
    }
    auto& sceneIds = owner.sceneReferenceIds_;
    auto at = std::find(sceneIds.begin(), sceneIds.end(), id);
    if (at == sceneIds.end()) at = sceneIds.insert(sceneIds.end(), id);
    out = ObjectRef::placeholder(objectCount(owner.root()) +
                                 static_cast<std::uint32_t>(at - sceneIds.begin()));
    return true;
}

// Describes an object for checks that look at its surroundings. Scene objects and library are
// passed as pointers, so the result must not outlive them; the lambda captures the scene pointer
// rather than this validator.
ObjectContent Validator::contentOf(const Entry& entry) const {
    ObjectContent content;
    content.label = entry.label;
    for (const ComponentData& c : entry.data->components) content.components.push_back(c.type);
    content.library = library_;
    if (scene_ != nullptr) {
        content.sceneObjects = &scene_->objects;
        content.findSceneTemplate = [scene = scene_](std::string_view name) {
            return scene->findTemplate(name);
        };
    }
    return content;
}

// Works in passes over the entries and stops at the first error. ids_ is not cleared and the
// components are moved out, so a validator is meant for a single run.
bool Validator::run(std::string& error) {
    auto failWith = [&](const std::string& message) {
        error = file_ + ": " + message;
        return false;
    };
    for (const auto& entry : entries_) {
        const std::string& id = entry->data->id;
        // An id is optional, and objects without one cannot clash.
        if (id.empty()) continue;
        // emplace() keeps the first holder of an id, which is how the message can name both
        // objects.
        auto [it, inserted] = ids_.emplace(id, entry.get());
        if (!inserted) {
            return failWith(entry->label + ": duplicate id " + quoted(id) + " (also on " +
                            it->second->label + ")");
        }
    }
    // Every component exists before any field is read, so references can check components.
    for (const auto& entry : entries_) {
        for (const ComponentData& c : entry->data->components) {
            // Pushed in the order of the authored components, so index k means the same component
            // in both lists from here on.
            entry->detached.push_back(c.type->make());
            if (!c.enabled) entry->detached.back()->setEnabled(false);
        }
    }
    for (const auto& entry : entries_) {
        const Template* owner = entry->owner;
        FieldContext ctx;
        ctx.validating = true;
        // The callbacks capture this pass's entry and ctx by reference, so they are valid only
        // while this entry's fields are being read.
        ctx.object = [&](const std::string& id, const ComponentNeed& need, ObjectRef& out) {
            return resolve(*entry, id, need, ctx, out);
        };
        ctx.objectContent = [&](const std::string& id, ObjectContent& out) {
            auto it = ids_.find(id);
            if (it == ids_.end()) return false;
            out = contentOf(*it->second);
            return true;
        };
        // A template's fields ask the template itself, which tries its scene before the library; a
        // scene object's fields start at the scene.
        ctx.findTemplate = [&](const std::string& name) -> const Template* {
            if (owner != nullptr) return owner->findTemplate(name);
            if (scene_ != nullptr) return scene_->findTemplate(name);
            return library_ != nullptr ? library_->findTemplate(name) : nullptr;
        };
        ctx.findClip = [&](const std::string& name) -> const AudioClip* {
            return library_ != nullptr ? library_->findClip(name) : nullptr;
        };
        ctx.findSprite = [&](const std::string& name) -> const Sprite* {
            return library_ != nullptr ? library_->findSprite(name) : nullptr;
        };
        const auto& components = entry->data->components;
        for (std::size_t k = 0; k < components.size(); ++k) {
            const ComponentData& c = components[k];
            void* self = c.type->self(*entry->detached[k]);
            for (const FieldValue& f : c.fields) {
                if (!f.info->read(f.value, self, ctx)) {
                    return failWith(entry->label + " component " + quoted(c.type->name) +
                                    " field " + quoted(f.info->name) + ": " + ctx.error);
                }
            }
        }
    }
    for (const auto& entry : entries_) {
        // Entries are in the order in which indexInOwner was counted, so appending puts each
        // object's components at that index. It has to wait for the field pass, because resolve()
        // looks into `detached`, which is empty after the move.
        if (entry->owner != nullptr)
            entry->owner->components_.push_back(std::move(entry->detached));
    }
    // The components' own checks, once every template of this file has its components, so that
    // a check can look into the templates its fields name.
    for (const auto& entry : entries_) {
        const auto& detached = entry->owner != nullptr
                                   ? entry->owner->components_[entry->indexInOwner]
                                   : entry->detached;
        const auto& components = entry->data->components;
        for (std::size_t k = 0; k < detached.size() && k < components.size(); ++k) {
            std::string problem = detached[k]->validateContent();
            // The check against the carrying object runs only when the component's own check found
            // nothing, so the first problem is the one reported.
            if (problem.empty() && components[k].type->validateOnObject) {
                problem = components[k].type->validateOnObject(*detached[k], contentOf(*entry));
            }
            if (!problem.empty()) {
                return failWith(entry->label + " component " + quoted(components[k].type->name) +
                                ": " + problem);
            }
        }
    }
    return true;
}

}  // namespace engine::content
