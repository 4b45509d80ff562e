#include "engine/content/builder.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/content/call_codec.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/scratch_list.h"

namespace engine::content {
namespace {

using IdMap = std::map<std::string, ObjectRef, std::less<>>;

struct Built {
    const ObjectData* data;
    GameObject* object;
};

// Where references go that are not ids of the objects being built.
using FallbackResolver = std::function<ObjectRef(const std::string& id)>;

// Lookups of template, clip and sprite names, as the authoring file sees them.
struct NameLookup {
    std::function<const Template*(const std::string&)> findTemplate;
    std::function<const AudioClip*(const std::string&)> findClip;
    std::function<const Sprite*(const std::string&)> findSprite;
};

// `name`: the name of the tree's root, if not its authored one. `ids` may be null.
void createTree(Engine& engine, const ObjectData& data, GameObject* parent,
                std::vector<Built>& built, IdMap* ids, std::string_view name = {}) {
    GameObject& o = engine.createObject(name.empty() ? std::string_view(data.name) : name);
    if (o.tag() != data.tag) o.setTag(data.tag);
    if (parent != nullptr) o.setParent(parent, false);
    o.transform().setLocalPosition(data.position);
    o.transform().setLocalRotation(rotationAboutViewAxis(data.rotation));
    o.transform().setLocalScale(data.scale);
    if (!data.active) o.setActive(false);
    if (data.persistent) engine.dontDestroyOnLoad(o);
    if (ids != nullptr && !data.id.empty()) (*ids)[data.id] = o.ref();
    built.push_back({&data, &o});
    for (const ObjectData& child : data.children) createTree(engine, child, &o, built, ids);
}

// Adds every component first, then reads the fields, so that references find their
// components; awake waits for the caller's BuildScope to close.
bool addComponents(const std::vector<Built>& built, const IdMap& ids,
                   const FallbackResolver& fallback, const NameLookup& names,
                   const std::string& file) {
    struct Added {
        const ComponentData* data;
        Component* component;
        const Built* owner;
    };
    std::vector<Added> added;
    for (const Built& b : built) {
        for (const ComponentData& c : b.data->components) {
            Component& component = c.type->add(*b.object);
            if (!c.enabled) component.setEnabled(false);
            added.push_back({&c, &component, &b});
        }
    }
    FieldContext ctx;
    ctx.validating = false;
    ctx.object = [&](const std::string& id, const ComponentNeed&, ObjectRef& out) {
        auto it = ids.find(id);
        out = it != ids.end() ? it->second : (fallback ? fallback(id) : ObjectRef());
        return true;  // a scene object destroyed since is an empty reference, not an error
    };
    ctx.objectContent = [&](const std::string& id, ObjectContent& out) {
        auto it = ids.find(id);
        const ObjectRef ref =
            it != ids.end() ? it->second : (fallback ? fallback(id) : ObjectRef());
        if (!ref) return false;
        out = liveObjectContent(*ref.get());
        return true;
    };
    ctx.findTemplate = names.findTemplate;
    ctx.findClip = names.findClip;
    ctx.findSprite = names.findSprite;
    bool ok = true;
    for (const Added& a : added) {
        void* self = a.data->type->self(*a.component);
        for (const FieldValue& f : a.data->fields) {
            ctx.error.clear();
            if (!f.info->read(f.value, self, ctx)) {
                Log::error(file + ": object \"" + a.owner->object->name() + "\" component \"" +
                           a.data->type->name + "\" field \"" + f.info->name + "\": " + ctx.error);
                ok = false;
            }
        }
    }
    return ok;
}

// Whether every object of the template has its validated components, so copies can be cloned.
bool clonable(const Template& tmpl, const std::vector<Built>& built) {
    const auto& validated = tmpl.objectComponents();
    if (validated.size() != built.size()) return false;
    for (std::size_t k = 0; k < built.size(); ++k) {
        if (validated[k].size() != built[k].data->components.size()) return false;
    }
    return true;
}

// A component of a copy and the template's one it is filled from.
struct Cloned {
    const ComponentType* type;
    Component* from;
    Component* to;
};

// Gives the copy's objects the template's validated components: every field copied, references
// to the template's objects turned to the copy's own and to scene objects (for scene-local
// templates) to those objects while their scene is loaded. Edits of the template come along.
void cloneComponents(Engine& engine, const Template& tmpl, const std::vector<Built>& built) {
    ScratchList<Cloned> scratchAdded;
    std::vector<Cloned>& added = *scratchAdded;
    const auto& validated = tmpl.objectComponents();
    for (std::size_t k = 0; k < built.size(); ++k) {
        const auto& data = built[k].data->components;
        for (std::size_t j = 0; j < data.size(); ++j) {
            Component& from = *validated[k][j];
            Component& to = data[j].type->add(*built[k].object);
            if (!from.enabled()) to.setEnabled(false);
            added.push_back({data[j].type, &from, &to});
        }
    }
    ScratchList<ObjectRef> scratchTargets;
    std::vector<ObjectRef>& targets = *scratchTargets;
    for (const Built& b : built) targets.push_back(b.object->ref());
    if (const SceneData* scene = tmpl.scene(); scene != nullptr) {
        SceneManager& scenes = engine.scenes();
        const bool loaded = scenes.activeSceneName() == scene->name;
        for (const std::string& id : tmpl.sceneReferenceIds()) {
            targets.push_back(loaded ? scenes.objectById(id) : ObjectRef());
        }
    }
    // Every component exists before any is filled in, so component references find theirs.
    const RefRemap remap(targets);
    for (const Cloned& a : added) {
        const void* from = a.type->self(*a.from);
        void* to = a.type->self(*a.to);
        for (const FieldInfo& f : a.type->fields) f.copy(from, to, remap);
    }
}

// Copies of one template alive at once that find their blocks ready: two cover the rides'
// crowds (about 235 KiB of blocks for the shipped templates).
constexpr std::size_t kCopiesReady = 2;
// What copies place as they start is followed this many templates deep: a template whose copy
// places a copy of itself would otherwise never end.
constexpr int kDeepestPlacedCopies = 4;

using Blocks = std::map<std::size_t, std::size_t>;  // how many, by size

// The size of a copy's working lists.
struct CopyLists {
    std::size_t objects = 0;
    std::size_t components = 0;
};

void countCopies(const Template& tmpl, std::size_t times, int depth, Blocks& blocks,
                 CopyLists* lists);

// The blocks of what a component takes as it starts, for `times` copies of it.
void countStartTakes(const ComponentType& type, const Component& component, std::size_t times,
                     int depth, Blocks& blocks) {
    StartTakes takes;
    type.takesAtStart(component, takes);
    for (const auto& [bytes, count] : takes.blockCounts()) blocks[bytes] += count * times;
    if (depth >= kDeepestPlacedCopies) return;
    for (const auto& [placed, count] : takes.templateCopies()) {
        countCopies(*placed, count * times, depth + 1, blocks, nullptr);
    }
}

// The blocks of `data`'s components and their recycled list fields, and of what they take as
// they start, object by object in the order copies are built (`k` counts the objects).
void countObjectBlocks(const Template& tmpl, const ObjectData& data, std::size_t& k,
                       std::size_t times, int depth, Blocks& blocks, CopyLists* lists) {
    if (lists != nullptr) {
        ++lists->objects;
        lists->components += data.components.size();
    }
    for (const ComponentData& c : data.components) {
        if (c.type != nullptr && c.type->size != 0) blocks[c.type->size] += times;
    }
    const auto& validated = tmpl.objectComponents();
    if (k < validated.size() && validated[k].size() == data.components.size()) {
        for (std::size_t j = 0; j < data.components.size(); ++j) {
            const ComponentType* type = data.components[j].type;
            if (type == nullptr) continue;
            Component& component = *validated[k][j];
            const void* self = type->self(component);
            for (const FieldInfo& f : type->fields) {
                const std::size_t bytes = f.copyBlockBytes ? f.copyBlockBytes(self) : 0;
                if (bytes != 0) blocks[bytes] += times;
            }
            if (type->takesAtStart) countStartTakes(*type, component, times, depth, blocks);
        }
    }
    ++k;
    for (const ObjectData& child : data.children) {
        countObjectBlocks(tmpl, child, k, times, depth, blocks, lists);
    }
}

// The blocks `times` copies of `tmpl` take, with the copies they place as they start; `lists`
// (may be null) gets the size of one copy's working lists.
void countCopies(const Template& tmpl, std::size_t times, int depth, Blocks& blocks,
                 CopyLists* lists) {
    std::size_t object = 0;
    countObjectBlocks(tmpl, tmpl.root(), object, times, depth, blocks, lists);
}

// Room in the working lists a copy borrows, for the largest template: the first copy of a
// large one mid-ride would otherwise grow them.
void prepareCopyLists(const CopyLists& largest) {
    ScratchList<Built> built;
    built->reserve(largest.objects);
    ScratchList<ObjectRef> targets;
    targets->reserve(largest.objects);
    ScratchList<Cloned> added;
    added->reserve(largest.components);
}
}  // namespace

void prepareCopyStorage(const SceneData& scene, const ContentLibrary* library) {
    Blocks blocks;
    CopyLists largest;
    auto countTemplate = [&](const Template& tmpl) {
        CopyLists lists;
        countCopies(tmpl, kCopiesReady, 0, blocks, &lists);
        lists.objects += tmpl.sceneReferenceIds().size();  // the targets list holds these too
        largest.objects = std::max(largest.objects, lists.objects);
        largest.components = std::max(largest.components, lists.components);
    };
    for (const auto& [name, tmpl] : scene.templates) countTemplate(*tmpl);
    if (library != nullptr) {
        for (const std::string& name : library->templateNames()) {
            if (const Template* tmpl = library->findTemplate(name)) countTemplate(*tmpl);
        }
    }
    prepareCopyLists(largest);
    // Sizes that share a recycled block class add up.
    std::map<std::size_t, std::size_t> byClass;
    for (const auto& [size, count] : blocks) {
        byClass[(size + RecycledStorage::kGranule - 1) / RecycledStorage::kGranule *
                RecycledStorage::kGranule] += count;
    }
    for (const auto& [size, count] : byClass) RecycledStorage::reserve(size, count);
}

GameObject& instantiateTemplate(Engine& engine, const Template& tmpl, Vec3 position,
                                Quat rotation) {
    Engine::BuildScope scope(engine);
    ScratchList<Built> scratchBuilt;
    std::vector<Built>& built = *scratchBuilt;
    createTree(engine, tmpl.root(), nullptr, built, nullptr, tmpl.cloneName());
    GameObject& root = *built.front().object;
    root.transform().setLocalPosition(position);
    root.transform().setLocalRotation(rotation);
    if (clonable(tmpl, built)) {
        cloneComponents(engine, tmpl, built);
        return root;
    }

    // Not validated (a template made by hand): its fields are read from the file.
    IdMap ids;
    for (const Built& b : built) {
        if (!b.data->id.empty()) ids[b.data->id] = b.object->ref();
    }
    FallbackResolver fallback;
    if (const SceneData* scene = tmpl.scene()) {
        // Scene-local templates may point at their scene's objects, while that scene is loaded.
        fallback = [&engine, scene](const std::string& id) {
            SceneManager& scenes = engine.scenes();
            return scenes.activeSceneName() == scene->name ? scenes.objectById(id) : ObjectRef();
        };
    }
    NameLookup names{
        [&](const std::string& n) { return tmpl.findTemplate(n); },
        [&](const std::string& n) { return tmpl.findClip(n); },
        [&](const std::string& n) { return tmpl.findSprite(n); },
    };
    addComponents(built, ids, fallback, names, tmpl.file());
    return root;
}

bool buildScene(Engine& engine, const SceneData& scene, IdMap& ids) {
    Engine::BuildScope buildScope(engine);
    std::vector<Built> built;
    for (const ObjectData& root : scene.objects) createTree(engine, root, nullptr, built, &ids);
    NameLookup names{
        [&](const std::string& n) { return scene.findTemplate(n); },
        [&](const std::string& n) { return scene.findClip(n); },
        [&](const std::string& n) { return scene.findSprite(n); },
    };
    return addComponents(built, ids, nullptr, names, scene.file);
}

}  // namespace engine::content
