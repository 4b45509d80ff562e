#pragma once
// The engine: owns the scene objects and runs the frame.
//
// Frame order (Engine::step):
//   1. time advances; log lines written on other threads reach the log's sinks; queued pointer
//      input for this frame is delivered; the web-request back-end is polled (completions of
//      finished requests run here)
//   2. pending start() calls
//   3. physics steps at the fixed rate: fixedUpdate(), world step, contact and trigger callbacks
//   4. pending start() calls (objects made during physics callbacks)
//   5. update()
//   6. sequences waiting on time, a frame or a condition resume
//   7. lateUpdate()
//   8. the frame is drawn through the drawing back-end, when it wants this frame
//   9. sequences waiting for the end of the frame resume
//  10. delayed destructions that are due, then every destruction of this frame
//  11. a requested scene load takes effect
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_levels.h"
#include "engine/audio/voice_limit.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/phase_table.h"
#include "engine/platform/platform.h"
#include "engine/random.h"
#include "engine/recycled_storage.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace engine {

class Camera;
class PhysicsWorld;
class SceneManager;
class SceneRenderer;
class Settings;
namespace content {
class ContentLibrary;
class Template;
}  // namespace content

struct EngineConfig {
    float frameTime = 1.f / 60.f;  // used by step() without an argument
    float fixedDeltaTime = 0.02f;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::uint64_t seed = 0;
    bool clockSeededRandom = false;  // fresh generators from the clock instead of the seed
    bool developmentBuild = false;
    std::filesystem::path contentDir;  // empty: no content library
    // Persistent data folder; empty: the device facts' folder (for the null back-end, a
    // "tiddlekin-train" folder in the system's temporary folder).
    std::filesystem::path dataDir;
};

// Observers of what happens in the world (the headless runner's trace uses these).
struct EngineEvents {
    std::function<void(const GameObject&)> spawned;    // a placed copy of a template
    std::function<void(const GameObject&)> destroyed;  // an object whose destruction was asked
    std::function<void(const std::string& name, int buildIndex)> sceneLoaded;
    std::function<void()> frameEnded;
};

class Engine {
  public:
    // Back-ends left empty in `platform` are the engine's own null ones (platform/platform.h).
    explicit Engine(EngineConfig config = {}, Platform platform = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    // This engine's back-ends; every pointer is set.
    const Platform& platform() const { return platform_; }

    // --- Frame ---
    void step();
    void step(float deltaTime);
    const Time& time() const { return time_; }

    // --- Objects ---
    GameObject& createObject(std::string_view name);
    // Places a copy of the template at `position` with `rotation`; named "<template>(Clone)".
    // At most kMaxCopiesPerFrame copies are placed in one frame and kMaxLiveCopies of one
    // template live at once: beyond that (a template whose copies place copies of it) an empty,
    // inactive object stands in, destroyed at the frame's end, and an error is logged once.
    GameObject& instantiate(const content::Template& tmpl, Vec3 position,
                            Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));
    static constexpr int kMaxCopiesPerFrame = 5000;
    static constexpr int kMaxLiveCopies = 2000;
    // How many placements (and nestings, see GameObject::setParent) were refused so far; the
    // headless runner fails the run on any.
    long long refusedPlacements() const { return refusedPlacements_; }
    // At the end of this frame, or `delay` seconds of game time from now.
    void destroy(GameObject& object, float delay = 0.f);
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);

    // First active object by exact name / with the tag, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const {
        for (GameObject* o : order_) {
            if (!o->activeInHierarchy()) continue;
            if (auto* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    // Every live object in creation order (roots and children).
    const std::vector<GameObject*>& objects() const { return order_; }
    std::size_t objectCount() const { return order_.size(); }

    GameObject* resolve(std::uint32_t index, std::uint32_t generation) const;

    // Builds objects with deferred awake: components added inside a scope are awoken together
    // when the outermost scope closes, after the builder has set their fields.
    class BuildScope {
      public:
        explicit BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Engine& engine_;
    };

    // --- Services ---
    Input& input() { return input_; }
    Random& random() { return random_; }
    // Every sound effect starts through it: a few voices per clip at most.
    audio::VoiceLimit& voiceLimit() { return voiceLimit_; }
    SequenceScheduler& sequences() { return sequences_; }
    PhysicsWorld& physics() { return *physics_; }
    SceneManager& scenes() { return *scenes_; }
    Settings& settings() { return *settings_; }
    content::ContentLibrary* content() { return content_.get(); }
    EngineEvents& events() { return events_; }
    // Music and effects volume, applied to every source of this engine (playing ones at once).
    const audio::AudioLevels& audioLevels() const { return audioLevels_; }
    void setAudioLevels(audio::AudioLevels levels);
    // Draws this engine's scene through the drawing back-end at step 8.
    SceneRenderer& sceneRenderer() { return *sceneRenderer_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    bool isDevelopmentBuild() const;
    std::filesystem::path persistentDataPath() const { return dataDir_; }

    // The orthographic main camera: the first active camera tagged "MainCamera", else the first.
    Camera* mainCamera() const;
    Vec2 screenToWorld(Vec2 screenPixels) const;

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct DelayedDestroy {
        ObjectRef object;
        double at;
    };

    void registerComponent(Component& c);
    void wake(Component& c);
    void queueStart(Component& c);
    void runPendingStarts();
    void onActivated(GameObject& o);
    void onDeactivated(GameObject& o);
    void physicsSteps(float deltaTime);
    void flushDestroyed();
    void destroyTree(GameObject& root, bool notify);
    void releaseSlot(GameObject& o);
    // Ends the objects destroyed this frame: their components go, the objects are kept for
    // reuse by createObject (up to kMaxSpareObjects).
    void buryDestroyed();
    static constexpr std::size_t kMaxSpareObjects = 1024;
    // Made at scene load, so that the copies a ride places ahead of the camera find objects
    // ready before the first removed ones come back.
    void prepareSpareObjects();
    static constexpr std::size_t kPreparedSpareObjects = 256;
    void compactPhaseLists();
    void markPendingDestroy(GameObject& o);

    struct NullPlatform;

    EngineConfig config_;
    std::unique_ptr<NullPlatform> nulls_;  // before platform_: what it points into
    Platform platform_;
    Time time_;
    Random random_;
    Input input_;
    audio::VoiceLimit voiceLimit_;
    SequenceScheduler sequences_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<content::ContentLibrary> content_;
    EngineEvents events_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::filesystem::path dataDir_;
    int screenWidth_;
    int screenHeight_;
    double fixedAccumulator_ = 0.0;
    audio::AudioLevels audioLevels_;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> order_;
    bool orderDirty_ = false;

    PhaseTable phases_;

    std::vector<ComponentRef<Component>> pendingStart_;
    std::vector<ComponentRef<Component>> pendingWake_;
    int buildDepth_ = 0;
    long long copiesFrame_ = -1;  // the frame copiesThisFrame_ counts in
    int copiesThisFrame_ = 0;
    long long refusedPlacements_ = 0;
    std::unordered_map<const content::Template*, int, std::hash<const content::Template*>,
                       std::equal_to<>,
                       RecycledAllocator<std::pair<const content::Template* const, int>>>
        liveCopies_;
    static constexpr std::size_t kMaxCountedTemplates = 1024;

    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<GameObject>> spareObjects_;
    std::vector<ObjectRef> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
};

}  // namespace engine
