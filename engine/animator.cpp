/*
 * Plays keyframed clips on an object and keeps a record of the triggers, bools and numbers set on
 * it. setTrigger(), play() and start() look up a clip in the controller, which is loaded on first
 * use, and pass it to startClip(). From then on update() turns the time since clipStart_ into a
 * pose through apply() and runs the events passed since the last frame through fireEvents(). Event
 * handlers may start another clip at any moment, so code that runs after them checks clip_ again.
 */
#include "engine/animator.h"

#include <cmath>
#include <sstream>

#include "engine/animation/animator_controller.h"
#include "engine/animation/controller_store.h"
#include "engine/assets.h"
#include "engine/call.h"
#include "engine/content/call_codec.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scratch_list.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

// Streamed instead of std::to_string, so 0.3 reads as "0.3" and not "0.300000".
std::string seconds(float t) {
    std::ostringstream out;
    out << t;
    return out.str();
}

// A name never stored reads as false or 0 and is not added to the map.
template <class Map>
typename Map::mapped_type lookup(const Map& map, std::string_view name) {
    auto it = map.find(name);
    return it != map.end() ? it->second : typename Map::mapped_type{};
}

// An owned key string is built only for a new name; setting a known one again just overwrites its
// value.
template <class Map, class V>
void store(Map& map, std::string_view name, V value) {
    auto it = map.find(name);
    if (it != map.end()) {
        it->second = value;
    } else {
        map.emplace(RecycledString(name), value);
    }
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::reflect(content::Fields<Animator>& f) {
    f.field("controller", &Animator::controller);
    f.field("defaultState", &Animator::defaultState);
}

// Runs the same lookup and argument conversion as runCall(), so a call that does not fit the
// object is reported at load with its clip and time. The converted results themselves are thrown
// away.
std::string Animator::validateOnObject(const content::ObjectContent& object) const {
    if (controller.empty() || object.library == nullptr) return {};
    // A missing or broken file is logged and leaves the animator recording triggers only.
    const auto data = animation::loadController(object.library->dir(), controller);
    if (data == nullptr) return {};
    for (const auto& [name, clip] : data->clips) {
        for (const auto& e : clip.events) {
            if (!e.call) continue;
            content::FoundOperation found;
            content::CallArgument argument;
            std::string error;
            if (!content::findOperation(object.components, object.label, e.call->component,
                                        e.call->operation, found, error) ||
                !content::convertArgument(found, e.call->argument.has_value(),
                                          e.call->argument.value_or(std::monostate{}), argument,
                                          error)) {
                return "field \"controller\": animations/" + controller + ".json clip \"" + name +
                       "\" event at " + seconds(e.time) + " s: " + error;
            }
        }
    }
    return {};
}

const animation::AnimatorController* Animator::controllerData() {
    if (!controllerLoaded_) {
        // Set before the load, so a missing or broken file is tried once per animator and not on
        // every trigger. It also means that a controller name changed after the first use has no
        // effect.
        controllerLoaded_ = true;
        if (!controller.empty()) {
            controller_ = animation::loadController(engine().config().contentDir, controller);
        }
    }
    return controller_.get();
}

void Animator::start() {
    // A clip may already be running from a trigger or play() that came before start(); the default
    // state must not cut it off.
    if (clip_ != nullptr || defaultState.empty()) return;
    if (const auto* c = controllerData()) {
        if (const auto* idle = c->clip(defaultState)) startClip(*idle);
    }
}

void Animator::setTrigger(std::string_view name) {
    auto counted = triggerCounts_.find(name);
    if (counted == triggerCounts_.end()) {
        counted = triggerCounts_.emplace(RecycledString(name), 0).first;
    }
    ++counted->second;
    if (history_.size() < kTriggerHistory) {
        // The history holds pointers to the keys of triggerCounts_, not copies. Entries must
        // therefore never be erased from that map while the history refers to them.
        history_.push_back(&counted->first);
    } else {
        // Once full, the list works as a ring: the newest name replaces the oldest and the start
        // moves on. With room for three, a, b, c and then d are stored as d, b, c with the start
        // at 1.
        history_[historyStart_] = &counted->first;
        historyStart_ = (historyStart_ + 1) % kTriggerHistory;
    }
    // The flag, count and history are kept even without a controller. Starting the clip does not
    // clear the flag; resetTrigger() does.
    store(setTriggers_, name, true);
    if (const auto* c = controllerData()) {
        if (const auto* clip = c->clipForTrigger(name)) startClip(*clip);
    }
}

void Animator::play(std::string_view state) {
    // Recorded even if no clip has this name, in which case the clip now playing carries on.
    state_ = state;
    if (const auto* c = controllerData()) {
        if (const auto* clip = c->clip(state)) startClip(*clip);
    }
}

double Animator::now() const {
    return engine().time().time;
}

float Animator::clipTime() const {
    if (clip_ == nullptr) return 0.f;
    const auto t = static_cast<float>(now() - clipStart_);
    const float length = clip_->length();
    // For a clip 0.8 s long, 2 s after its start, this gives 0.4 if it loops and 0.8 if it does
    // not.
    return clip_->loop && length > 0.f ? std::fmod(t, length) : std::min(t, length);
}

void Animator::startClip(const animation::AnimationClip& clip) {
    if (clip_ != nullptr && clip_ != &clip && !clip.loop && clip.length() <= 0.f) {
        // A switch (a clip of no length, such as a blink's picture) applies at once and leaves
        // the playing clip running: an interrupted motion would leave its pose behind, and the
        // next clip would take that pose for the rest pose.
        const animation::AnimationClip* running = clip_;
        // apply() and fireEvents() work on clip_, so the switch takes its place for a moment.
        // clipStart_ and lastTime_ are left alone, which lets the interrupted clip go on in step.
        clip_ = &clip;
        state_ = clip.name;
        apply(0.f);
        fireEvents(-1.f, 0.f);
        // If an event handler has started a different clip meanwhile, that one stays.
        if (clip_ == &clip) clip_ = running;
        return;
    }
    // The rest pose is taken only when nothing plays. If a clip has moved the object from x = 2 to
    // x = 3 and another replaces it, offsets still count from 2, so interruptions do not add up to
    // a drift.
    if (clip_ == nullptr) {
        const Transform& t = transform();
        basePosition_ = t.localPosition();
        baseRotation_ = t.localRotation();
        baseScale_ = t.localScale();
    }
    clip_ = &clip;
    state_ = clip.name;
    clipStart_ = now();
    lastTime_ = 0.f;
    apply(0.f);
    // Events fire strictly after the first time given, so -1 lets those at 0 fire now. lastTime_
    // is 0, so update() does not fire them a second time.
    fireEvents(-1.f, 0.f);
}

void Animator::update() {
    if (clip_ == nullptr) return;
    const auto* clip = clip_;
    const auto elapsed = static_cast<float>(now() - clipStart_);
    const float length = clip->length();
    const bool looping = clip->loop && length > 0.f;
    const float previous = lastTime_;
    // Stored before any event runs: a handler that starts a clip resets lastTime_ to 0, and
    // writing it afterwards would spoil the new clip's timing.
    lastTime_ = elapsed;
    apply(looping ? std::fmod(elapsed, length) : std::min(elapsed, length));
    // A looping clip passes its unwrapped time, from which fireEvents() works out the rounds gone
    // by.
    fireEvents(previous, looping ? elapsed : std::min(elapsed, length));
    // Ends on its last keyframe (unless an event handler started another clip).
    if (clip_ == clip && !looping && elapsed >= length) {
        // Cleared before the idle clip starts, so startClip() takes the pose reached now as the
        // new rest pose. A default clip that does not loop plays once and is not restarted here.
        clip_ = nullptr;
        // A reaction over, the idle loop takes up again (birds go on flapping after a tap).
        if (!defaultState.empty() && clip->name != defaultState) {
            if (const auto* c = controllerData()) {
                if (const auto* idle = c->clip(defaultState)) startClip(*idle);
            }
        }
    }
}

// Needs clip_ to be set. Each value is worked out from the stored rest pose, not from the last
// frame's result: a rest x of 2 with an offset of 0.5 gives 2.5 however often it is applied.
// Properties that no keyframe names are left untouched.
void Animator::apply(float t) {
    const animation::AnimationClip& clip = *clip_;
    Transform& tr = transform();
    if (auto p = clip.positionAt(t)) tr.setLocalPosition(basePosition_ + *p);
    if (auto r = clip.rotationAt(t)) tr.setLocalRotation(baseRotation_ * rotationAboutViewAxis(*r));
    if (auto s = clip.scaleAt(t)) tr.setLocalScale(baseScale_ * *s);
    auto color = clip.colorAt(t);
    const std::string* spriteName = clip.spriteAt(t);
    if (!color && spriteName == nullptr) return;
    auto* renderer = gameObject().getComponent<SpriteRenderer>();
    if (renderer == nullptr) return;
    if (color) renderer->color = *color;
    if (spriteName != nullptr) {
        const Sprite* sprite = nullptr;
        if (auto* library = engine().content()) sprite = library->findSprite(*spriteName);
        if (sprite == nullptr) {
            // Only the latest missing name is remembered, enough to stop a clip from logging the
            // same sprite every frame. The renderer keeps the picture it has.
            if (missingSprite_ != *spriteName) {
                missingSprite_ = *spriteName;
                Log::warning("Animator clip \"" + clip.name + "\": no sprite named \"" +
                             *spriteName + "\"");
            }
        } else {
            renderer->sprite = sprite;
        }
    }
}

// Fires what lies after the first time and up to and including the second, so back-to-back frames
// neither skip nor repeat an event.
void Animator::fireEvents(float after, float upTo) {
    const auto* clip = clip_;
    if (clip == nullptr || clip->events.empty()) return;
    // Borrowed storage: clips with events fire all along a ride.
    ScratchList<AnimationEventReceiver*> receivers;
    // Gathered before any handler runs, so a handler that changes the object's components does not
    // disturb this loop.
    for (const auto& c : gameObject().components()) {
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers->push_back(r);
    }
    const float length = clip->length();
    const bool looping = clip->loop && length > 0.f;
    for (const auto& e : clip->events) {
        // Times since the clip started; a looping clip meets each event once per round.
        const float first = looping ? std::floor(std::max(after, 0.f) / length) * length : 0.f;
        // A long frame can cover several rounds. With a length of 1 and an event at 0.3, going
        // from 0.9 to 2.4 fires it at 1.3 and at 2.3. All rounds of one event run before the next
        // event in the list is looked at.
        for (float round = first; round + e.time <= upTo; round += length) {
            if (round + e.time > after) {
                if (e.call) {
                    runCall(e);
                } else {
                    for (auto* r : *receivers) r->onAnimationEvent(e.name);
                }
                if (clip_ != clip) return;  // a handler started another clip
            }
            // Also what ends the loop for a clip of no length, where adding the length would never
            // move round on.
            if (!looping) break;
        }
    }
}

void Animator::runCall(const animation::AnimationEvent& event) {
    // Looked up when it fires: the object's components are those it has now.
    const content::ObjectContent object = content::liveObjectContent(gameObject());
    content::FoundOperation found;
    content::CallArgument argument;
    std::string error;
    if (!content::findOperation(object.components, object.label, event.call->component,
                                event.call->operation, found, error) ||
        !content::convertArgument(found, event.call->argument.has_value(),
                                  event.call->argument.value_or(std::monostate{}), argument,
                                  error)) {
        // One warning per animator, whichever call fails first; later failures are skipped
        // silently.
        if (!warnedCall_) {
            warnedCall_ = true;
            Log::warning("Animator clip \"" + (clip_ != nullptr ? clip_->name : std::string()) +
                         "\": call not run: " + error);
        }
        return;
    }
    Call{gameObject().ref(), found.component, found.operation, std::move(argument)}.invoke();
}

void Animator::resetTrigger(std::string_view name) {
    // Clears only the flag. The count, the history and a clip the trigger started are unaffected.
    store(setTriggers_, name, false);
}

bool Animator::isTriggerSet(std::string_view name) const {
    return lookup(setTriggers_, name);
}

std::vector<std::string> Animator::lastTriggers() const {
    std::vector<std::string> oldestFirst;
    oldestFirst.reserve(history_.size());
    // Until the ring is full the start is 0 and this is plain order. An empty history skips the
    // loop, so there is no remainder by zero.
    for (std::size_t i = 0; i < history_.size(); ++i) {
        oldestFirst.emplace_back(*history_[(historyStart_ + i) % history_.size()]);
    }
    return oldestFirst;
}

int Animator::triggerCount(std::string_view name) const {
    return lookup(triggerCounts_, name);
}

// Bools, integers and floats are only stored for reading back; unlike a trigger, setting one
// starts no clip.
void Animator::setBool(std::string_view name, bool value) {
    store(bools_, name, value);
}
bool Animator::getBool(std::string_view name) const {
    return lookup(bools_, name);
}
void Animator::setInteger(std::string_view name, int value) {
    store(ints_, name, value);
}
int Animator::getInteger(std::string_view name) const {
    return lookup(ints_, name);
}
void Animator::setFloat(std::string_view name, float value) {
    store(floats_, name, value);
}
float Animator::getFloat(std::string_view name) const {
    return lookup(floats_, name);
}

}  // namespace engine
