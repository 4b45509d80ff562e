/*
 * Turns a controller's JSON into clips and triggers, and works out a clip's values at a given
 * time. Parsing goes from controller to clip to keyframe or event; the first mistake stops it, and
 * the error text grows a path such as clip, key index and property on the way. What the parser
 * enforces, at least one keyframe and strictly rising times, is what the sampling functions and
 * length() build on.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/content/call_codec.h"
#include "engine/content/field_codec.h"

namespace engine::animation {
namespace {

float eased(Ease ease, float f) {
    return ease == Ease::Smooth ? f * f * (3.f - 2.f * f) : f;
}

template <class T>
T lerp(const T& a, const T& b, float f) {
    return a + (b - a) * f;
}

// Blends channel by channel, alpha included; the inner calls pick the template above with float.
Color lerp(const Color& a, const Color& b, float f) {
    return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

// Interpolates the keyframes that carry `member`, holding the first and last values outside.
template <class T>
std::optional<T> sample(const AnimationClip& clip, float t, std::optional<T> Keyframe::*member) {
    // The latest keyframe before t that carries the member.
    const Keyframe* before = nullptr;
    for (const Keyframe& k : clip.keys) {
        // Keyframes without the member are passed over, so a property blends straight across them:
        // with positions at 0 s and 2 s and just a colour at 1 s, the position still runs from 0
        // to 2.
        if (!(k.*member)) continue;
        if (k.time >= t) {
            // Nothing before t means the first value holds. The time comparison keeps the division
            // below from meeting a zero span in a clip whose times do not rise.
            if (before == nullptr || k.time <= before->time) return *(k.*member);
            // For values 10 at 1 s and 20 at 3 s, t = 1.5 gives f = 0.25: 12.5 when linear,
            // 11.5625 when smooth.
            const float f = (t - before->time) / (k.time - before->time);
            return lerp(*(before->*member), *(k.*member), eased(clip.ease, f));
        }
        before = &k;
    }
    // Past the last carrying keyframe its value holds; a clip that has none for this member gives
    // an empty result, and the caller leaves the property alone.
    if (before != nullptr) return *(before->*member);
    return std::nullopt;
}

// Refusing unknown keys turns a misspelt optional key into an error instead of a silently missing
// property. It also proves j is an object, which the lookups after it rely on.
bool onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys,
              const std::string& where, std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object, got " + content::describeJson(j);
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            error = where + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

// Reads through the codec for T and puts the place in front of its message.
template <class T>
bool readValue(const nlohmann::json& j, T& out, const std::string& where, std::string& error) {
    content::FieldContext ctx;
    if (content::FieldCodec<T>::read(j, out, ctx)) return true;
    error = where + ": " + ctx.error;
    return false;
}

bool readKeyframe(const nlohmann::json& j, Keyframe& k, const std::string& where,
                  std::string& error) {
    if (!onlyKeys(j, {"time", "position", "rotation", "scale", "color", "sprite"}, where, error)) {
        return false;
    }
    // The presence test must come first: looking up a missing key in a const JSON object is not
    // allowed.
    if (!j.contains("time") || !j["time"].is_number() || j["time"].get<float>() < 0.f) {
        error = where + ": \"time\" must be seconds (a number >= 0)";
        return false;
    }
    k.time = j["time"].get<float>();
    if (j.contains("position")) {
        Vec3 v{0.f};
        if (!readValue(j["position"], v, where + " \"position\"", error)) return false;
        k.position = v;
    }
    if (j.contains("rotation")) {
        float v = 0.f;
        if (!readValue(j["rotation"], v, where + " \"rotation\"", error)) return false;
        k.rotation = v;
    }
    if (j.contains("scale")) {
        // Scales default to 1 on an axis left out ([x, y] keeps z).
        Vec3 v{1.f};
        if (!readValue(j["scale"], v, where + " \"scale\"", error)) return false;
        // Set again after the read, so [2, 3] gives (2, 3, 1) whatever the read left in z.
        if (j["scale"].size() == 2) v.z = 1.f;
        k.scale = v;
    }
    if (j.contains("color")) {
        Color c;
        if (!readValue(j["color"], c, where + " \"color\"", error)) return false;
        k.color = c;
    }
    // Only the type is checked here; whether such a sprite exists is found out when the clip is
    // applied.
    if (j.contains("sprite")) {
        if (!j["sprite"].is_string()) {
            error = where + " \"sprite\": expected a sprite name";
            return false;
        }
        k.sprite = j["sprite"].get<std::string>();
    }
    return true;
}

bool readEvent(const nlohmann::json& e, AnimationEvent& out, const std::string& at,
               std::string& error) {
    if (!onlyKeys(e, {"time", "name", "call", "component", "arg"}, at, error)) return false;
    const bool named = e.contains("name") && e["name"].is_string();
    const bool calls = e.contains("call") && e["call"].is_string();
    // Equal flags mean both texts are there or neither is; an event must be exactly one of the two
    // kinds.
    if (!e.contains("time") || !e["time"].is_number() || named == calls) {
        error = at +
                ": expected {\"time\": seconds, \"name\": \"<event>\"} or {\"time\": "
                "seconds, \"call\": \"<operation>\"}";
        return false;
    }
    out.time = e["time"].get<float>();
    if (named) {
        if (e.contains("component") || e.contains("arg")) {
            error = at + ": \"component\" and \"arg\" belong to calls";
            return false;
        }
        out.name = e["name"].get<std::string>();
        return true;
    }
    AnimationCall call;
    call.operation = e["call"].get<std::string>();
    if (e.contains("component")) {
        if (!e["component"].is_string()) {
            error = at + " \"component\": expected a component type name";
            return false;
        }
        call.component = e["component"].get<std::string>();
    }
    if (e.contains("arg")) {
        // Kept as written, because the operation's parameter type is not known while parsing; the
        // conversion comes when the call is checked against an object.
        content::CallArgument literal;
        if (!content::literalArgument(e["arg"], literal)) {
            error = at + " \"arg\": expected text, a number or a bool, got " +
                    content::describeJson(e["arg"]);
            return false;
        }
        call.argument = std::move(literal);
    }
    out.call = std::move(call);
    return true;
}

bool readClip(const nlohmann::json& j, AnimationClip& clip, const std::string& where,
              std::string& error) {
    if (!onlyKeys(j, {"keys", "events", "loop", "ease"}, where, error)) return false;
    // An empty list is refused, so a parsed clip has a last keyframe to take its length from.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        error = where + ": \"keys\" must list at least one keyframe";
        return false;
    }
    for (std::size_t i = 0; i < j["keys"].size(); ++i) {
        Keyframe k;
        const std::string at = where + " key [" + std::to_string(i) + "]";
        if (!readKeyframe(j["keys"][i], k, at, error)) return false;
        // Equal times are refused as well: 0, 0.5, 0.5 fails at key [2]. Strict order lets
        // sample() divide by the gap between keys and spriteAt() stop early.
        if (!clip.keys.empty() && k.time <= clip.keys.back().time) {
            error = at + ": keyframe times must rise";
            return false;
        }
        clip.keys.push_back(std::move(k));
    }
    if (j.contains("loop") && !readValue(j["loop"], clip.loop, where + " \"loop\"", error)) {
        return false;
    }
    if (j.contains("ease")) {
        // A value that is not text compares unequal to both words and ends in the error branch.
        const auto& e = j["ease"];
        if (e == "linear") {
            clip.ease = Ease::Linear;
        } else if (e == "smooth") {
            clip.ease = Ease::Smooth;
        } else {
            error = where + " \"ease\": expected \"linear\" or \"smooth\", got " +
                    content::describeJson(e);
            return false;
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            error = where + ": \"events\" must be a list";
            return false;
        }
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            AnimationEvent event;
            if (!readEvent(j["events"][i], event, where + " event [" + std::to_string(i) + "]",
                           error)) {
                return false;
            }
            clip.events.push_back(std::move(event));
        }
        // Events may be written in any order. The stable sort keeps those with equal times in
        // their written order, which is the order they fire in.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    return true;
}

}  // namespace

std::optional<Vec3> AnimationClip::positionAt(float t) const {
    return sample(*this, t, &Keyframe::position);
}
std::optional<float> AnimationClip::rotationAt(float t) const {
    return sample(*this, t, &Keyframe::rotation);
}
std::optional<Vec3> AnimationClip::scaleAt(float t) const {
    return sample(*this, t, &Keyframe::scale);
}
std::optional<Color> AnimationClip::colorAt(float t) const {
    return sample(*this, t, &Keyframe::color);
}

// Sprites switch and do not blend. Unlike sample(), this gives null before the first keyframe with
// a sprite instead of holding that one back in time. The pointer leads into the clip and lasts as
// long as its keys stay unchanged.
const std::string* AnimationClip::spriteAt(float t) const {
    const std::string* found = nullptr;
    for (const Keyframe& k : keys) {
        // Relies on the keys being in ascending time.
        if (k.time > t) break;
        if (k.sprite) found = &*k.sprite;
    }
    return found;
}

const AnimationClip* AnimatorController::clip(std::string_view clipName) const {
    const auto it = clips.find(clipName);
    return it != clips.end() ? &it->second : nullptr;
}

// Goes through the clip's name, so several triggers can share one clip; null if either step finds
// nothing.
const AnimationClip* AnimatorController::clipForTrigger(std::string_view trigger) const {
    const auto it = triggers.find(trigger);
    return it != triggers.end() ? clip(it->second) : nullptr;
}

std::optional<AnimatorController> parseController(const nlohmann::json& j, std::string name,
                                                  std::string& error) {
    AnimatorController c;
    c.name = std::move(name);
    // Any mistake refuses the whole controller; a partly read one is not returned.
    if (!onlyKeys(j, {"triggers", "clips"}, "controller", error)) return std::nullopt;
    if (!j.contains("clips") || !j["clips"].is_object()) {
        error = "controller: \"clips\" must map clip names to clips";
        return std::nullopt;
    }
    // Clips are read before triggers, since each trigger's target is looked up among them.
    for (const auto& [clipName, body] : j["clips"].items()) {
        AnimationClip clip;
        clip.name = clipName;
        if (!readClip(body, clip, "clip \"" + clipName + "\"", error)) return std::nullopt;
        c.clips.emplace(clipName, std::move(clip));
    }
    if (j.contains("triggers")) {
        if (!j["triggers"].is_object()) {
            error = "controller: \"triggers\" must map trigger names to clip names";
            return std::nullopt;
        }
        for (const auto& [trigger, target] : j["triggers"].items()) {
            // The type test runs first, so the text conversion is not tried on a number or an
            // object.
            if (!target.is_string() || c.clip(target.get<std::string>()) == nullptr) {
                error =
                    "trigger \"" + trigger + "\": no clip named " + content::describeJson(target);
                return std::nullopt;
            }
            c.triggers.emplace(trigger, target.get<std::string>());
        }
    }
    return c;
}

}  // namespace engine::animation
