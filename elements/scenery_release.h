#pragma once
// What the approach-triggered scenery (pipes, upper tunnels, mountains, falling sky, hanging
// racks, bunches) shares: the shared tap-sound list each element deals from, the placement of a
// released item, and the rule that brings a rotating index back into range.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/recycled_storage.h"

namespace engine {
struct AudioClip;
class Engine;
class GameObject;
namespace content {
class Template;
}  // namespace content
}  // namespace engine

namespace scenery {

using TemplateRef = const engine::content::Template*;
using Clips = engine::RecycledList<const engine::AudioClip*>;  // one per element: recycled

// Released items lie at this depth, in front of a ride's touch pad, so that taps reach them.
inline constexpr float kItemZ = -0.3f;
// The first released item's height for pipes, tunnels and the falling sky; items stack above.
inline constexpr float kReleaseHeight = 6.36f;
inline constexpr float kReleaseStep = 2.5f;

// Implemented by the scenery components: the templates they may release, so that a ride's
// load check can ask whether those burst when tapped.
class Releases {
  public:
    virtual ~Releases() = default;
    virtual std::vector<TemplateRef> releasedTemplates() const = 0;
};

// Shuffles GameController::tapSounds in place and returns a copy of the shuffled list.
Clips shuffledTapSounds(engine::Engine& engine);
// Entry i of the list, wrapping; nullptr for an empty list (the item keeps its own clip).
const engine::AudioClip* clipAt(const Clips& sounds, std::size_t i);
// Gives the item its clip: the first audio source on the object or below it. Nothing when the
// clip is empty.
void giveClip(engine::GameObject& item, const engine::AudioClip* clip);

// A copy of the template at (x, y) at the items' depth.
engine::GameObject& place(engine::Engine& engine, const engine::content::Template& tmpl, float x,
                          float y);
// The copy's rigid body, when it has one: no frozen axis; a velocity; one push of torque.
void freeConstraints(engine::GameObject& item);
void setVelocity(engine::GameObject& item, engine::Vec2 velocity);
void addTorque(engine::GameObject& item, float torque);

// The index taken back into [0, count) when a scene has fewer sets than the shared index has
// reached (or it has gone below 0); count must be above 0.
std::int32_t inRange(std::int32_t index, std::size_t count);

// The first object tagged "body" (the train's engine), or nullptr.
engine::GameObject* findTrain(engine::Engine& engine);
// The train's speed in units a second; 0 without a rigid body.
float speedOf(const engine::GameObject* train);

// "field \"<field>[k]\": ..." for an empty set or a missing template in one.
std::string needSets(const std::vector<std::vector<TemplateRef>>& sets, const std::string& field,
                     const std::string& member);

}  // namespace scenery
