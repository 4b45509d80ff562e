#pragma once
// What an Animator plays: named clips of keyframes, and which trigger starts which clip.
// Read from content/animations/<controller>.json (docs/content-format.md, "Animations").
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/operation.h"
#include "engine/math.h"

namespace engine::animation {

// Positions are offsets from the pose the object had when the clip started, rotations (degrees
// about the view axis) are added to it and scales multiply it; colour and sprite replace the
// sprite renderer's. A property is animated only by the keyframes that name it.
struct Keyframe {
    float time = 0.f;  // seconds from the clip's start
    std::optional<Vec3> position;
    std::optional<float> rotation;
    std::optional<Vec3> scale;
    std::optional<Color> color;
    std::optional<std::string> sprite;
};

// An operation of one of the animated object's components, called at an event's time:
// {"time": 0.3, "call": "<operation>", "component": "<type>", "arg": <text, number or bool>}
// ("component" only where several components declare the operation, "arg" where it takes one).
// Checked against the object when its scene or template loads.
struct AnimationCall {
    std::string component;  // empty: the one component that declares the operation
    std::string operation;
    std::optional<content::CallArgument> argument;  // as written
};

// A moment in a clip: a name handed to the object's AnimationEventReceiver components, or a
// call.
struct AnimationEvent {
    float time = 0.f;
    std::string name;
    std::optional<AnimationCall> call;
};

enum class Ease { Linear, Smooth };

struct AnimationClip {
    std::string name;
    std::vector<Keyframe> keys;  // by time, ascending
    std::vector<AnimationEvent> events;
    bool loop = false;
    Ease ease = Ease::Linear;

    // The last keyframe's time.
    float length() const { return keys.empty() ? 0.f : keys.back().time; }

    // Values at `t` (clamped to the clip); empty for properties no keyframe names.
    std::optional<Vec3> positionAt(float t) const;
    std::optional<float> rotationAt(float t) const;
    std::optional<Vec3> scaleAt(float t) const;
    std::optional<Color> colorAt(float t) const;
    // The sprite of the last keyframe at or before `t` that names one.
    const std::string* spriteAt(float t) const;
};

struct AnimatorController {
    std::string name;
    std::map<std::string, std::string, std::less<>> triggers;  // trigger -> clip name
    std::map<std::string, AnimationClip, std::less<>> clips;

    const AnimationClip* clip(std::string_view clipName) const;
    const AnimationClip* clipForTrigger(std::string_view trigger) const;
};

// Reads a controller document; on a mistake returns empty with `error` naming where it is.
std::optional<AnimatorController> parseController(const nlohmann::json& j, std::string name,
                                                  std::string& error);

}  // namespace engine::animation
