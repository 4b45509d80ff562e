#pragma once
// Drives an object's animation. Its `controller` names a file of clips in the content
// (content/animations/<controller>.json) that maps triggers to clips. A trigger starts its clip,
// which moves the object's local transform and its sprite renderer's colour and sprite over game
// time, in update(), and runs the clip's events: names handed to AnimationEventReceiver
// components, or calls of operations of the object's components. Every trigger is also recorded,
// with or without a clip for it, so game code and tests can see what was asked.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/recycled_storage.h"

namespace engine {

namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
namespace animation {
struct AnimationClip;
struct AnimationEvent;
struct AnimatorController;
}  // namespace animation

// Components on an animated object that want the clip's named events (say, a sound that plays
// at a given frame) derive from this as well as from Component.
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void onAnimationEvent(std::string_view name) = 0;
};

class Animator : public Component {
  public:
    static constexpr std::size_t kTriggerHistory = 64;

    // The controller file's name; empty: no clips, triggers are only recorded.
    std::string controller;
    // The state the animator starts in; when the controller has a clip of that name it plays
    // from the start (an idle loop, say).
    std::string defaultState;

    Animator();
    ~Animator() override;

    static void reflect(content::Fields<Animator>& f);
    // The controller's clip events that call operations must find them on this object.
    std::string validateOnObject(const content::ObjectContent& object) const;

    void start() override;
    void update() override;

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // Set and not yet reset.
    bool isTriggerSet(std::string_view name) const;
    // The most recent triggers set, oldest first (at most kTriggerHistory of them).
    std::vector<std::string> lastTriggers() const;
    int triggerCount(std::string_view name) const;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // Jumps to a state by name, playing its clip from the start when there is one.
    void play(std::string_view state);
    const std::string& currentState() const { return state_.empty() ? defaultState : state_; }

    // The clip playing now (null when none is or the last one ended) and its time.
    const animation::AnimationClip* playingClip() const { return clip_; }
    float clipTime() const;
    // The loaded controller; null without one or when its file is missing or bad.
    const animation::AnimatorController* controllerData();

  private:
    void startClip(const animation::AnimationClip& clip);
    void apply(float t);
    // Hands out the events whose times (since the clip started) fall in (after, upTo].
    void fireEvents(float after, float upTo);
    void runCall(const animation::AnimationEvent& event);
    double now() const;

    std::shared_ptr<const animation::AnimatorController> controller_;
    bool controllerLoaded_ = false;
    const animation::AnimationClip* clip_ = nullptr;
    double clipStart_ = 0.0;
    float lastTime_ = 0.f;
    // The pose the clip's offsets apply to: taken when a clip starts while none is playing.
    Vec3 basePosition_{0.f};
    Quat baseRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 baseScale_{1.f};
    std::string missingSprite_;  // named once in the log
    bool warnedCall_ = false;    // likewise the first call that cannot run

    // Node storage is recycled: animators come and go with the elements along the track.
    // Their names too: a trigger's name longer than a string holds in place needs no heap.
    template <class V>
    using Table = std::map<RecycledString, V, std::less<>,
                           RecycledAllocator<std::pair<const RecycledString, V>>>;
    Table<int> triggerCounts_;
    // The last kTriggerHistory triggers as a ring (oldest at historyStart_ once full): unlike a
    // deque it takes no storage until the first trigger. Each is the name kept in
    // triggerCounts_ (whose entries stay), so that the ring's blocks are small ones.
    RecycledList<const RecycledString*> history_;
    std::size_t historyStart_ = 0;
    Table<bool> setTriggers_;
    Table<bool> bools_;
    Table<int> ints_;
    Table<float> floats_;
    std::string state_;
};

}  // namespace engine
