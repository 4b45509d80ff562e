#include "engine/scene_manager.h"

#include "engine/animation/controller_store.h"
#include "engine/content/builder.h"
#include "engine/content/library.h"
#include "engine/content/scene_data.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

const content::SceneData* fetchScene(Engine& engine, std::string_view name) {
    content::ContentLibrary* library = engine.content();
    const std::string quotedName = "\"" + std::string(name) + "\"";
    if (library == nullptr) {
        Log::error("Cannot load scene " + quotedName + ": the engine has no content folder");
        return nullptr;
    }
    std::string error;
    const content::SceneData* data = library->scene(name, &error);
    if (data == nullptr) Log::error("Cannot load scene " + quotedName + ": " + error);
    return data;
}

}  // namespace

bool SceneManager::loadScene(std::string_view name) {
    // Checked now so that a bad request fails at once and the current scene stays.
    if (fetchScene(engine_, name) == nullptr) return false;
    pending_.push_back({std::string(name), nullptr, frameEnds_, nullptr});
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildList()) {
        Log::error("Cannot load scene at build index " + std::to_string(buildIndex) +
                   ": the build list has " + std::to_string(sceneCountInBuildList()) + " scenes");
        return false;
    }
    return loadScene(engine_.content()->buildList()[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<const AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // A scene that cannot be loaded leaves the operation not done: the current scene stays.
    if (fetchScene(engine_, name) == nullptr) return op;
    pending_.push_back({std::string(name), op, frameEnds_ + 1, nullptr});
    return op;
}

std::shared_ptr<const AsyncOperation> SceneManager::loadSceneAsync(
    std::shared_ptr<const content::SceneData> scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (scene == nullptr) {
        Log::error("Cannot load a scene that was not read");
        return op;
    }
    const std::string name = scene->name;
    pending_.push_back({name, op, frameEnds_ + 1, std::move(scene)});
    return op;
}

bool SceneManager::loadSceneNow(std::string_view name) {
    const content::SceneData* data = fetchScene(engine_, name);
    if (data == nullptr) return false;
    apply(*data, true);
    held_.reset();
    return true;
}

int SceneManager::sceneCountInBuildList() const {
    const content::ContentLibrary* library = engine_.content();
    return library != nullptr ? static_cast<int>(library->buildList().size()) : 0;
}

ObjectRef SceneManager::objectById(std::string_view id) const {
    auto it = ids_.find(id);
    return it != ids_.end() ? it->second : ObjectRef();
}

void SceneManager::applyPendingLoad() {
    // Counted per frame end rather than by frame number, so that a request made between two
    // frames waits as long as one made inside a frame. Requests made while this load builds
    // (from awake) wait for the next frame end.
    const long long end = frameEnds_++;
    if (pending_.empty()) return;
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& p : pending_) (p.atFrameEnd <= end ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    if (due.empty()) return;
    // Several loads due together: the last one asked for wins.
    if (std::shared_ptr<const content::SceneData> held = due.back().data) {
        apply(*held, false);
        held_ = std::move(held);
    } else if (const content::SceneData* data = fetchScene(engine_, due.back().name)) {
        apply(*data, true);
        held_.reset();
    }
    for (Pending& p : due) {
        if (p.op) {
            p.op->progress = 1.f;
            p.op->isDone = true;
        }
    }
}

void SceneManager::apply(const content::SceneData& data, bool fromContentFolder) {
    animation::recheckControllerFiles();  // content edited since the last scene shows now
    std::vector<ObjectRef> roots;
    for (GameObject* o : engine_.objects()) {
        if (!o->destroyed() && o->parent() == nullptr && !o->persistent())
            roots.push_back(o->ref());
    }
    for (const ObjectRef& ref : roots) {
        if (GameObject* o = ref.get(); o != nullptr && !o->destroyed())
            engine_.destroyTree(*o, false);
    }
    ids_.clear();
    activeName_ = data.name;
    activeData_ = &data;
    ++loadsApplied_;
    activeIndex_ = fromContentFolder && engine_.content() != nullptr
                       ? engine_.content()->buildIndex(data.name)
                       : -1;
    content::buildScene(engine_, data, ids_);
    engine_.prepareSpareObjects();
    content::prepareCopyStorage(data, engine_.content());
    if (engine_.events().sceneLoaded) {
        const std::string name = activeName_;
        engine_.events().sceneLoaded(name, activeIndex_);
    }
}

}  // namespace engine
