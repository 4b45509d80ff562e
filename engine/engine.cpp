/*
 * Drives the engine's frame and owns the life of its game objects, from creation through waking,
 * starting and removal to reuse. An object lives in a numbered slot, and an ObjectRef finds it
 * through the slot's index and generation, so a reference to a removed object resolves to null.
 * New components are woken at once or when the outermost BuildScope closes, then queued for a
 * start that step() runs ahead of the update passes. Removal goes in stages: destroy() queues,
 * flushDestroyed() runs the callbacks and gives up the slots, compactPhaseLists() drops the stale
 * pointers, and buryDestroyed() turns the remains into spares. The order of those stages inside
 * step() matters, since the object lists hold plain pointers.
 */
#include "engine/engine.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#define TK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_ASAN 1
#endif
#endif
#ifdef TK_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "engine/animation/controller_store.h"
#include "engine/asset_files.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/builder.h"
#include "engine/content/library.h"
#include "engine/content/template.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/fixed_device_facts.h"
#include "engine/platform/null_native_bridge.h"
#include "engine/platform/null_render_backend.h"
#include "engine/platform/null_url_opener.h"
#include "engine/platform/null_web_requests.h"
#include "engine/platform/video_backend.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene_manager.h"
#include "engine/scratch_list.h"
#include "engine/settings.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr int kMaxPhysicsStepsPerFrame = 8;
// Root canvases a press looks through without growing its list (a scene has a handful).
constexpr std::size_t kCanvasRoom = 16;

// A spare object is out of bounds until it is reused: the address sanitizer then still catches
// a pointer kept to a removed object.
void poisonSpare(GameObject& o) {
#ifdef TK_ASAN
    ASAN_POISON_MEMORY_REGION(&o, sizeof(GameObject));
#else
    (void)o;
#endif
}
// Has to come before anything touches a spare again, its destructor included.
void unpoisonSpare(GameObject& o) {
#ifdef TK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(&o, sizeof(GameObject));
#else
    (void)o;
#endif
}

// Values for the fallback device. An empty dataDir gives a folder under the system's temporary
// directory.
DeviceFactValues factsFrom(const EngineConfig& config) {
    DeviceFactValues v;
    v.screen = {config.screenWidth, config.screenHeight};
    v.persistentDataPath = config.dataDir.empty()
                               ? std::filesystem::temp_directory_path() / "tiddlekin-train"
                               : config.dataDir;
    v.streamingAssetsPath = streamingAssetsFolder(config.contentDir);
    v.developmentBuild = config.developmentBuild;
    return v;
}

}  // namespace

// The back-ends used for whatever the platform leaves empty.
struct Engine::NullPlatform {
    explicit NullPlatform(const EngineConfig& config) : device(factsFrom(config)) {}
    NullRenderBackend drawing;
    audio::NullAudioBackend sound;
    NullVideoBackend video;
    NullWebRequests web;
    NullUrlOpener urls;
    FixedDeviceFacts device;
    NullNativeBridge bridge;
};

// A reference without an engine is empty. Otherwise the slot table decides, so the answer can turn
// to null between two calls; callers should not keep the pointer across a removal.
GameObject* ObjectRef::get() const {
    return engine_ != nullptr ? engine_->resolve(index_, generation_) : nullptr;
}

// The initialisers read config_ because the parameter has already been moved from, which requires
// config_ to be declared ahead of the members that use it.
Engine::Engine(EngineConfig config, Platform platform)
    : config_(std::move(config)),
      nulls_(std::make_unique<NullPlatform>(config_)),
      platform_(platform),
      random_(config_.seed),
      input_(*this),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight) {
    Log::setGameThread();
    animation::recheckControllerFiles();
    // Filling each gap here lets the rest of the class call the back-ends without null checks. It
    // has to precede the data directory, which may ask the device, and the scene renderer, which
    // takes a reference to the drawing back-end.
    if (platform_.drawing == nullptr) platform_.drawing = &nulls_->drawing;
    if (platform_.sound == nullptr) platform_.sound = &nulls_->sound;
    if (platform_.video == nullptr) platform_.video = &nulls_->video;
    if (platform_.web == nullptr) platform_.web = &nulls_->web;
    if (platform_.urls == nullptr) platform_.urls = &nulls_->urls;
    if (platform_.device == nullptr) platform_.device = &nulls_->device;
    if (platform_.bridge == nullptr) platform_.bridge = &nulls_->bridge;
    dataDir_ = config_.dataDir.empty() ? platform_.device->persistentDataPath() : config_.dataDir;
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    time_.deltaTime = config_.frameTime;
    random_.useClockForFreshGenerators(config_.clockSeededRandom);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
    settings_ = std::make_unique<Settings>(dataDir_ / "settings.json");
    // Without a content directory content_ stays null.
    if (!config_.contentDir.empty()) {
        content_ = std::make_unique<content::ContentLibrary>(config_.contentDir);
    }
    sceneRenderer_ = std::make_unique<SceneRenderer>(*this, *platform_.drawing);
    // Pointers hit the topmost UI element before any collider. The canvases a press looks
    // through have room from the start: the first press of a ride takes no heap.
    std::vector<Canvas*> canvases;
    canvases.reserve(kCanvasRoom);
    input_.addUiHitTester([this, canvases = std::move(canvases)](Vec2 screen) mutable {
        return uiHitTest(*this, screen, canvases);
    });
}

Engine::~Engine() {
    sequences_.stopAll();
    // Tear down every object with its callbacks, children before parents are released.
    std::vector<GameObject*> roots;
    // Roots are gathered before any is destroyed, because a callback may create objects and so
    // grow order_ while it is being walked.
    for (GameObject* o : order_) {
        if (!o->dead_ && o->parent() == nullptr) roots.push_back(o);
    }
    // No destroyed event is sent during shutdown, though the components still get their onDisable
    // and onDestroy calls.
    for (GameObject* root : roots) destroyTree(*root, false);
    // Comes before the graveyard is emptied: compacting reads dead_ on the removed objects, which
    // must still exist.
    compactPhaseLists();
    graveyard_.clear();
    slots_.clear();
    for (auto& spare : spareObjects_) unpoisonSpare(*spare);
    spareObjects_.clear();
}

bool Engine::isDevelopmentBuild() const {
    return platform_.device->isDevelopmentBuild();
}

// --- Frame ---------------------------------------------------------------------------------

void Engine::step() {
    step(config_.frameTime);
}

// Order within a frame: input and web results, fixed steps, updates, late updates, drawing, then
// removals and scene loads. Nothing queued with destroy() goes away before the removal stage, so
// pointers to such objects hold through the update passes.
void Engine::step(float deltaTime) {
    // The first frame leaves the clock where it is, so the third frame runs two deltas after the
    // first.
    if (time_.frameCount > 0) time_.time += deltaTime;
    time_.deltaTime = deltaTime;
    ++time_.frameCount;
    sequences_.setClock(time_.time, time_.frameCount);

    Log::deliverQueued();
    input_.beginFrame();
    platform_.web->poll();
    runPendingStarts();
    physicsSteps(deltaTime);
    // A second pass, so that components queued during the fixed steps start before this frame's
    // updates. Those queued by the updates themselves wait for the next frame.
    runPendingStarts();
    phases_.runUpdates();
    sequences_.resumeFrameWaiters();
    phases_.runLateUpdates();
    // When the back-end declines the frame only the drawing is skipped; end-of-frame waiters still
    // resume.
    if (platform_.drawing->wantsFrame(time_)) sceneRenderer_->render();
    sequences_.resumeEndOfFrameWaiters();

    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        // The small tolerance keeps a removal from slipping a frame through rounding. destroy()
        // only queues here, and the flush below carries it out in the same frame. An entry whose
        // object has already gone is simply dropped.
        if (time_.time + 1e-9 >= it->at) {
            if (GameObject* o = it->object.get()) destroy(*o);
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    flushDestroyed();
    scenes_->applyPendingLoad();
    // Must run between the last removal and buryDestroyed(), which destroys the components and
    // poisons the spares; a pointer left in the lists would then be read on the next frame.
    compactPhaseLists();
    buryDestroyed();
    if (events_.frameEnded) events_.frameEnded();
}

void Engine::physicsSteps(float deltaTime) {
    fixedAccumulator_ += deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        // The ninth turn only drops the backlog. A 0.5 s frame at a 0.02 step owes 25 steps: 8 run
        // and the rest is forgotten.
        if (++steps > kMaxPhysicsStepsPerFrame) {
            fixedAccumulator_ = 0.0;  // far behind: drop the backlog rather than spiral
            break;
        }
        time_.inFixedStep = true;
        phases_.runFixedUpdates();
        physics_->step(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    // The tolerance above can leave the accumulator slightly below zero, hence the clamp. The test
    // on step avoids a division by zero.
    time_.fixedStepFraction =
        step > 0.0 ? static_cast<float>(std::clamp(fixedAccumulator_ / step, 0.0, 1.0)) : 0.f;
}

// --- Components ----------------------------------------------------------------------------

void Engine::registerComponent(Component& c) {
    if (auto* cam = dynamic_cast<Camera*>(&c)) cameras_.push_back(cam);
    // While a tree is being built, waking waits for the outermost scope to close, so that awake()
    // finds the whole tree in place.
    if (buildDepth_ > 0) {
        pendingWake_.emplace_back(c.owner_->ref(), &c);
    } else {
        wake(c);
    }
}

// Only the outermost scope wakes anything. The list is swapped out first because an awake() may
// open a scope of its own, which would otherwise add to the list being walked.
Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) return;
    ScratchList<ComponentRef<Component>> pending;
    pending->swap(engine_.pendingWake_);
    for (auto& ref : *pending) {
        if (Component* c = ref.get(); c != nullptr && !c->destroyed_) engine_.wake(*c);
    }
}

// A component on an inactive object stays asleep, and onActivated() wakes it later. The flag is
// set before awake() so that a nested call cannot wake it twice.
void Engine::wake(Component& c) {
    if (c.awoken_ || c.destroyed_ || !c.owner_->activeInHierarchy_) return;
    c.awoken_ = true;
    c.awake();
    // awake() may have destroyed or disabled the component or deactivated its object, so the state
    // is checked again. A disabled component ends here: awoken, but neither enabled nor queued to
    // start.
    if (c.destroyed_ || !c.enabled_ || !c.owner_->activeInHierarchy_) return;
    c.onEnable();
    queueStart(c);
}

// startQueued_ keeps a component from entering the list twice when it is switched off and on again
// before its turn.
void Engine::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.emplace_back(c.owner_->ref(), &c);
}

void Engine::runPendingStarts() {
    // Swapped with a spare list rather than moved out, so that both keep their room.
    if (pendingStart_.empty()) return;
    thread_local std::vector<ComponentRef<Component>> spare;
    std::vector<ComponentRef<Component>> pending;
    pending.swap(spare);
    // A start() that queues further components fills the emptied pendingStart_, not the list being
    // walked; they start at the next call.
    pending.swap(pendingStart_);
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (c == nullptr || c->destroyed_) continue;
        // Cleared before the activity check, so a component that is inactive at its turn leaves
        // the queue and can be queued again by a later activation.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // Only here does a component join the update passes, so it gets no update before its
        // start.
        phases_.add(*c);
        c->start();
    }
    pending.clear();
    spare.swap(pending);
}

// Two passes: each component's flag is set before the first callback runs, so an onEnable() that
// looks at a neighbour finds it active already.
void Engine::onActivated(GameObject& o) {
    for (auto& comp : o.components_) {
        comp->active_ = true;
        phases_.refresh(*comp);
    }
    for (auto& comp : o.components_) {
        Component& c = *comp;
        if (!c.awoken_) {
            // During a build the component is left for BuildScope, which wakes it from its pending
            // list.
            if (buildDepth_ == 0) wake(c);
            continue;
        }
        if (!c.enabled_) continue;
        c.onEnable();
        if (!c.started_) queueStart(c);
    }
}

// Flags first, callbacks second, as in onActivated(). Components that never awoke or are disabled
// get no onDisable().
void Engine::onDeactivated(GameObject& o) {
    for (auto& comp : o.components_) {
        comp->active_ = false;
        phases_.refresh(*comp);
    }
    for (auto& comp : o.components_) {
        if (comp->awoken_ && comp->enabled_ && !comp->destroyed_) comp->onDisable();
    }
}

// --- Objects -------------------------------------------------------------------------------

GameObject& Engine::createObject(std::string_view name) {
    std::uint32_t index;
    // The slot released last is taken first. Its generation was raised on release, so references
    // to its former object do not find the new one.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    if (spareObjects_.empty()) {
        // Named with the room of a spare's name: it becomes one once removed.
        std::string ownName;
        ownName.reserve(std::max(name.size(), GameObject::kNameRoom));
        ownName.assign(name);
        slot.object = std::make_unique<GameObject>(*this, std::move(ownName));
    } else {
        slot.object = std::move(spareObjects_.back());
        spareObjects_.pop_back();
        // Before reuse(), which writes to the object.
        unpoisonSpare(*slot.object);
        slot.object->reuse(name);
    }
    GameObject& o = *slot.object;
    o.ref_ = ObjectRef(this, index, slot.generation);
    order_.push_back(&o);
    return o;
}

// If slot 3 held an object under generation 0, removing it makes the generation 1. The old
// reference (3, 0) then yields null, whether the slot is empty or holds a new object.
GameObject* Engine::resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object.get() : nullptr;
}

GameObject& Engine::instantiate(const content::Template& tmpl, Vec3 position, Quat rotation) {
    if (copiesFrame_ != time_.frameCount) {
        copiesFrame_ = time_.frameCount;
        copiesThisFrame_ = 0;
    }
    const bool tooManyNow = ++copiesThisFrame_ > kMaxCopiesPerFrame;
    // Counts stay at zero when copies go; templates of scenes long gone are forgotten now and
    // then.
    if (liveCopies_.size() > kMaxCountedTemplates) {
        std::erase_if(liveCopies_, [](const auto& entry) { return entry.second == 0; });
    }
    // The frame limit is tested first, so a call refused by it adds no entry to liveCopies_.
    if (tooManyNow || liveCopies_[&tmpl] >= kMaxLiveCopies) {
        // Only the first refusal is logged; a runaway template would otherwise flood the log.
        if (refusedPlacements_++ == 0) {
            Log::error(std::string("Not placing template \"") + tmpl.name() + "\": more than " +
                       (tooManyNow
                            ? std::to_string(kMaxCopiesPerFrame) + " copies placed in one frame"
                            : std::to_string(kMaxLiveCopies) + " of its copies alive") +
                       " (do its copies place copies of it?)");
        }
        GameObject& standIn = createObject(tmpl.cloneName());
        standIn.setActive(false);
        standIn.transform().setLocalPosition(position);
        destroy(standIn);
        return standIn;
    }
    GameObject& copy = content::instantiateTemplate(*this, tmpl, position, rotation);
    // Ties the copy to its count: destroyTree() lowers the count through this pointer.
    copy.placedFrom_ = &tmpl;
    ++liveCopies_[&tmpl];
    if (events_.spawned) events_.spawned(copy);
    return copy;
}

// Marks the whole subtree, so a later destroy() of a child returns early instead of queuing it
// beside its ancestor.
void Engine::markPendingDestroy(GameObject& o) {
    o.pendingDestroy_ = true;
    for (GameObject* c : o.children_) markPendingDestroy(*c);
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.dead_) return;
    // A delayed request leaves the object unmarked, so a plain destroy() can still overtake it.
    // The delayed entry then finds an empty reference.
    if (delay > 0.f) {
        delayedDestroy_.push_back({object.ref(), time_.time + delay});
        return;
    }
    if (object.pendingDestroy_) return;
    markPendingDestroy(object);
    destroyQueue_.push_back(object.ref());
}

// Callbacks run and the slot is released before this returns, but the object's memory waits in the
// graveyard until buryDestroyed(), so a pointer held by the caller can still be read during the
// frame.
void Engine::destroyImmediate(GameObject& object) {
    if (object.dead_) return;
    destroyTree(object, true);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    root->dontDestroyOnLoad_ = true;
}

void Engine::flushDestroyed() {
    // Destruction callbacks may ask for more destruction; those join this flush.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Walked by index with the size read anew each turn, as a callback's destroy() may make
        // the queue reallocate. Objects already gone with an earlier tree resolve to null and are
        // passed over.
        if (GameObject* o = destroyQueue_[i].get(); o != nullptr && !o->dead_) {
            destroyTree(*o, true);
        }
    }
    destroyQueue_.clear();
}

void Engine::destroyTree(GameObject& root, bool notify) {
    if (notify && events_.destroyed) events_.destroyed(root);
    ScratchList<GameObject*> scratch;
    std::vector<GameObject*>& tree = *scratch;
    tree.push_back(&root);
    // The list grows while it is walked, giving parents before children: a root with children A
    // and B, where A has A1, yields root, A, B, A1.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    }
    // Callbacks for the whole tree come before any slot is released, so references between its
    // objects still resolve inside onDisable() and onDestroy().
    for (GameObject* o : tree) {
        if (o->placedFrom_ != nullptr) {
            // The count stays in the table at zero, so the next copy needs no new entry.
            if (auto it = liveCopies_.find(o->placedFrom_); it != liveCopies_.end())
                it->second = std::max(0, it->second - 1);
            o->placedFrom_ = nullptr;
        }
        o->pendingDestroy_ = true;
        for (auto& comp : o->components_) {
            Component& c = *comp;
            if (c.destroyed_) continue;
            // Only a component that was awake, enabled and on an active object gets onDisable().
            // One that never awoke gets neither callback.
            if (c.awoken_ && c.enabled_ && o->activeInHierarchy_) c.onDisable();
            if (c.awoken_) c.onDestroy();
            c.destroyed_ = true;
            phases_.refresh(c);
        }
        sequences_.stopAllFor(o->ref_);
    }
    // Only the root is unlinked from outside; links within the tree stay as they were.
    if (root.parent_ != nullptr) {
        std::erase(root.parent_->children_, &root);
        root.parent_ = nullptr;
    }
    for (GameObject* o : tree) releaseSlot(*o);
}

// Frees the slot at once but not the object, which moves to the graveyard. order_ keeps its
// pointer until the next compaction, which is why walks over order_ test dead_.
void Engine::releaseSlot(GameObject& o) {
    o.dead_ = true;
    orderDirty_ = true;
    std::erase_if(cameras_, [&](Camera* cam) { return &cam->gameObject() == &o; });
    const std::uint32_t index = o.ref_.index_;
    Slot& slot = slots_[index];
    graveyard_.push_back(std::move(slot.object));
    // This is what turns existing references to the object stale.
    ++slot.generation;
    freeSlots_.push_back(index);
}

void Engine::prepareSpareObjects() {
    // Tops the spares up, so a repeated call builds only those used since.
    while (spareObjects_.size() < kPreparedSpareObjects) {
        auto o = std::make_unique<GameObject>(*this, std::string());
        o->name_.reserve(GameObject::kNameRoom);
        o->components_.reserve(GameObject::kComponentRoom);
        o->children_.reserve(GameObject::kChildRoom);
        // Last, since the reserve calls above write to the object.
        poisonSpare(*o);
        spareObjects_.push_back(std::move(o));
    }
    // The object tables have room for every spare to come into play, and so have the passes
    // for as many more components of each type, so that a ride reaching a new crowd does not
    // regrow them.
    const std::size_t room = slots_.size() + kPreparedSpareObjects;
    slots_.reserve(room);
    freeSlots_.reserve(room);
    order_.reserve(room);
    graveyard_.reserve(kPreparedSpareObjects);
    destroyQueue_.reserve(kPreparedSpareObjects);
    delayedDestroy_.reserve(kPreparedSpareObjects);
    phases_.reserveRoom(kPreparedSpareObjects);
    physics_->reserveRoom(room, kPreparedSpareObjects);
    // Buckets for every template counted before the count is trimmed: a first copy of a
    // template mid-ride does not rehash.
    liveCopies_.reserve(kMaxCountedTemplates + 1);
}

void Engine::buryDestroyed() {
    for (auto& o : graveyard_) {
        // Has to happen before poisoning, while the object may still be accessed.
        o->components_.clear();  // destroyed in order, as the object itself would destroy them
        if (spareObjects_.size() < kMaxSpareObjects) {
            poisonSpare(*o);
            spareObjects_.push_back(std::move(o));
        }
    }
    // Also frees the objects that found no room among the spares.
    graveyard_.clear();
}

void Engine::compactPhaseLists() {
    // The flag spares a walk over every object when nothing was removed.
    if (orderDirty_) {
        std::erase_if(order_, [](GameObject* o) { return o->dead_; });
        orderDirty_ = false;
    }
    phases_.compact();
}

// Returns the earliest created match, as order_ keeps creation order. Inactive objects are not
// found, while one queued for destruction still is until the flush. The search is linear.
GameObject* Engine::find(std::string_view name) const {
    for (GameObject* o : order_) {
        if (!o->dead_ && o->activeInHierarchy_ && o->name_ == name) return o;
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* o : order_) {
        if (!o->dead_ && o->activeInHierarchy_ && o->tag_ == tag) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : order_) {
        if (!o->dead_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    }
    return out;
}

// --- Screen and camera ---------------------------------------------------------------------

void Engine::setAudioLevels(audio::AudioLevels levels) {
    // Out-of-range levels are pulled in, so 1.4 becomes 1 and -0.2 becomes 0. Sources on inactive
    // objects are refreshed too.
    levels.music = std::clamp(levels.music, 0.f, 1.f);
    levels.effects = std::clamp(levels.effects, 0.f, 1.f);
    audioLevels_ = levels;
    for (GameObject* o : order_) {
        for (AudioSource* source : o->getComponents<AudioSource>()) source->refreshVolume();
    }
}

void Engine::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

// The first usable camera tagged MainCamera wins, whatever its place in the list. Without one the
// first active, enabled camera serves, and null means there is none.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* cam : cameras_) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->gameObject().compareTag("MainCamera")) return cam;
        if (first == nullptr) first = cam;
    }
    return first;
}

Vec2 Engine::screenToWorld(Vec2 screenPixels) const {
    const Camera* cam = mainCamera();
    // Without a camera the pixel position comes back unchanged.
    return cam != nullptr ? cam->screenToWorld(screenPixels) : screenPixels;
}

}  // namespace engine
