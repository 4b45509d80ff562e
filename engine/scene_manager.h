#pragma once
// Scenes: loaded by name from the content files, effective at the end of the frame, or
// asynchronously. Objects marked to survive scene loads keep their components and sequences.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object_ref.h"

namespace engine {

class Engine;
namespace content {
struct SceneData;
}

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.f;
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Loads the scene at the end of this frame; false (and an error line) for an unknown scene.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Loads the scene at the end of the next frame and reports when it is done.
    std::shared_ptr<const AsyncOperation> loadSceneAsync(std::string_view name);
    // The same for a validated scene from outside the content folder (a content bundle): held
    // while it is the active scene; its build index is -1.
    std::shared_ptr<const AsyncOperation> loadSceneAsync(
        std::shared_ptr<const content::SceneData> scene);
    // Loads now (the runner's first scene and tests); false with a logged error on bad content.
    bool loadSceneNow(std::string_view name);

    const std::string& activeSceneName() const { return activeName_; }
    // The validated scene in use (nullptr before the first load); loads taken effect so far.
    const content::SceneData* activeSceneData() const { return activeData_; }
    long long loadsApplied() const { return loadsApplied_; }
    int activeSceneBuildIndex() const { return activeIndex_; }
    int sceneCountInBuildList() const;

    // Objects of the active scene by their content id (for references from scene templates).
    ObjectRef objectById(std::string_view id) const;

    // Called by the engine at the end of a frame.
    void applyPendingLoad();

  private:
    // Replaces every object that does not survive scene loads with the scene's objects.
    void apply(const content::SceneData& data, bool fromContentFolder);

    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        long long atFrameEnd = 0;  // applies at this frame end (counted by frameEnds_) or later
        std::shared_ptr<const content::SceneData> data;  // set for a scene from elsewhere
    };

    Engine& engine_;
    std::string activeName_;
    int activeIndex_ = -1;
    std::vector<Pending> pending_;
    long long frameEnds_ = 0;  // applyPendingLoad() calls so far
    std::map<std::string, ObjectRef, std::less<>> ids_;
    std::shared_ptr<const content::SceneData> held_;  // the active scene when from elsewhere
    const content::SceneData* activeData_ = nullptr;
    long long loadsApplied_ = 0;
    friend class SceneBuilderAccess;
};

}  // namespace engine
