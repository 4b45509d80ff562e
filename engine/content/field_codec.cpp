/*
 * Reads JSON values into typed fields and words the errors for those that do not fit. The codecs
 * share a few helpers for numbers, number arrays and named references, while the FieldContext
 * supplies the lookups that turn names and ids into templates, clips, sprites and objects. A
 * failure returns false with its text in ctx.error, and readRecordFields and readArray put the
 * field name or index in front as it passes up, so nested values report a path. Most readers fill
 * local values first and assign the result once everything has passed.
 */
#include "engine/content/field_codec.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"

namespace engine::content {
namespace {

constexpr std::size_t kMaxQuoted = 48;

// The limit includes the dots: a text of 60 bytes becomes its first 45 followed by "...", 48 in
// all.
std::string shorten(std::string text) {
    if (text.size() > kMaxQuoted) text = text.substr(0, kMaxQuoted - 3) + "...";
    return text;
}

}  // namespace

// The bound itself is allowed, on both sides of zero. NaN and the infinities are refused.
bool fitsContentNumber(double v) {
    return std::isfinite(v) && std::abs(v) <= kMaxContentNumber;
}

namespace {

// `out` needs room for maxCount values. Entries past the end of a shorter array are left alone, so
// callers preset their defaults there, and a failure part way may leave earlier entries written.
// The range is checked on the double, before narrowing to float.
bool readNumbers(const nlohmann::json& j, std::size_t minCount, std::size_t maxCount, float* out) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !fitsContentNumber(j[i].get<double>())) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    // i moves a pair of digits at a time from just after the '#', and k counts channels. The
    // accepted lengths 7 and 9 leave whole pairs, so i + 1 stays inside the text.
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Reads {"<key>": "<name>"} or null into `name`; false (with the error set) otherwise.
bool readNamed(const nlohmann::json& j, const char* key, const char* kind, std::string& name,
               bool& isNull, FieldContext& ctx) {
    isNull = j.is_null();
    if (isNull) return true;
    // Exactly one key is allowed, so an extra key beside the right one is an error and not
    // silently ignored.
    if (j.is_object() && j.size() == 1 && j.contains(key) && j[key].is_string()) {
        name = j[key].get<std::string>();
        return true;
    }
    return ctx.fail(std::string("expected ") + kind + " {\"" + key +
                    "\": \"<name>\"} or null, got " + describeJson(j));
}

}  // namespace

// Puts the JSON kind before the value, so that a message tells text "3" from integer 3. Strings
// keep their quotes because they are dumped as JSON; an array also shows its length, as in: array
// of 2 [1,2].
std::string describeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return std::string("bool ") + (j.get<bool>() ? "true" : "false");
        case nlohmann::json::value_t::number_integer:
        // The parser stores non-negative integers as unsigned, so both kinds count as integer.
        case nlohmann::json::value_t::number_unsigned:
            return "integer " + j.dump();
        case nlohmann::json::value_t::number_float:
            return "number " + j.dump();
        case nlohmann::json::value_t::string:
            return "text " + shorten(j.dump());
        case nlohmann::json::value_t::array:
            return "array of " + std::to_string(j.size()) + " " + shorten(j.dump());
        case nlohmann::json::value_t::object:
            return "object " + shorten(j.dump());
        default:
            return shorten(j.dump());
    }
}

// Goes through the keys that were written, not the field list, so a field left out keeps the value
// the record already had. Reading stops at the first error, and fields read before it stay
// changed.
bool readRecordFields(const nlohmann::json& j, void* record, const std::vector<FieldInfo>& fields,
                      FieldContext& ctx) {
    if (!j.is_object()) {
        return ctx.fail("expected record {\"field\": value, ...}, got " + describeJson(j));
    }
    for (const auto& [key, value] : j.items()) {
        const FieldInfo* info = nullptr;
        for (const FieldInfo& f : fields) {
            if (f.name == key) {
                info = &f;
                break;
            }
        }
        if (info == nullptr) {
            std::string known;
            for (const FieldInfo& f : fields) known += (known.empty() ? "" : ", ") + f.name;
            return ctx.fail("unknown field \"" + key + "\" (fields: " + known + ")");
        }
        if (!info->read(value, record, ctx)) {
            // Each level adds its own prefix, so a bad item inside a list field reads like: field
            // "points": [2]: expected ...
            ctx.error = "field \"" + key + "\": " + ctx.error;
            return false;
        }
    }
    return true;
}

bool readInteger(const nlohmann::json& j, std::int64_t& out, FieldContext& ctx) {
    // Tests how the number was written, not its value: 3 passes and 3.0 does not.
    if (!j.is_number_integer()) return ctx.fail("expected integer, got " + describeJson(j));
    out = j.get<std::int64_t>();
    return true;
}

bool readNumber(const nlohmann::json& j, double& out, FieldContext& ctx) {
    if (!j.is_number()) return ctx.fail("expected number, got " + describeJson(j));
    // Assigned before the range check, so after a failure out holds the refused number and callers
    // have to go by the result.
    out = j.get<double>();
    if (!fitsContentNumber(out)) {
        return ctx.fail("expected a number within 1e9 of 0, got " + describeJson(j));
    }
    return true;
}

bool readArray(const nlohmann::json& j, const std::function<void(std::size_t count)>& resize,
               const std::function<bool(std::size_t index, const nlohmann::json& item)>& readItem,
               FieldContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected array, got " + describeJson(j));
    // Called once, before any item is read, so readItem can write straight to its index. An empty
    // array resizes to 0 and succeeds; after a bad item the list keeps its new size.
    resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!readItem(i, j[i])) {
            ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
            return false;
        }
    }
    return true;
}

bool FieldCodec<bool>::read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
    // There is no conversion from 0, 1 or the text "true".
    if (!j.is_boolean()) return ctx.fail("expected bool, got " + describeJson(j));
    out = j.get<bool>();
    return true;
}

bool FieldCodec<std::string>::read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
    if (!j.is_string()) return ctx.fail("expected text, got " + describeJson(j));
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::read(const nlohmann::json& j, Vec2& out, FieldContext& ctx) {
    float v[2] = {0.f, 0.f};
    if (!readNumbers(j, 2, 2, v)) return ctx.fail("expected [x, y], got " + describeJson(j));
    out = {v[0], v[1]};
    return true;
}

bool FieldCodec<Vec3>::read(const nlohmann::json& j, Vec3& out, FieldContext& ctx) {
    // The preset zero is what z becomes when only two numbers are written: [2, 5] reads as (2, 5,
    // 0).
    float v[3] = {0.f, 0.f, 0.f};
    if (!readNumbers(j, 2, 3, v)) {
        return ctx.fail("expected [x, y, z] or [x, y], got " + describeJson(j));
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool FieldCodec<Color>::read(const nlohmann::json& j, Color& out, FieldContext& ctx) {
    // Text that is not a valid hex colour skips the array branch and ends in the general message
    // at the bottom.
    if (j.is_string() && parseHexColor(j.get<std::string>(), out)) return true;
    float v[4] = {1.f, 1.f, 1.f, 1.f};
    if (!j.is_string() && readNumbers(j, 3, 4, v)) {
        // Three numbers are enough, and alpha then keeps its preset 1, which passes this range
        // check like a written one.
        for (float c : v) {
            if (c < 0.f || c > 1.f) {
                return ctx.fail("colour channels are 0..1, got " + describeJson(j));
            }
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return ctx.fail("expected colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " +
                    describeJson(j));
}

bool FieldCodec<ObjectRef>::read(const nlohmann::json& j, ObjectRef& out, FieldContext& ctx) {
    return readRequiring(j, out, ComponentNeed{}, ctx);
}

bool FieldCodec<ObjectRef>::readRequiring(const nlohmann::json& j, ObjectRef& out,
                                          const ComponentNeed& need, FieldContext& ctx) {
    std::string id;
    bool isNull = false;
    if (!readNamed(j, "object", "object reference", id, isNull, ctx)) return false;
    // Null is settled before the resolver is needed, so an empty reference can be read even where
    // ids cannot be resolved.
    if (isNull) {
        out = ObjectRef();
        return true;
    }
    if (!ctx.object) return ctx.fail("object references cannot be resolved here");
    ObjectRef ref;
    // The need is passed on for the resolver to judge, along with setting the error. The local ref
    // keeps out unchanged when it refuses.
    if (!ctx.object(id, need, ref)) return false;
    out = ref;
    return true;
}

bool FieldCodec<const Template*>::read(const nlohmann::json& j, const Template*& out,
                                       FieldContext& ctx) {
    std::string name;
    bool isNull = false;
    if (!readNamed(j, "template", "template", name, isNull, ctx)) return false;
    const Template* found = nullptr;
    if (!isNull) {
        // A context without a template lookup ends in the same error as an unknown name. Null
        // skips the lookup and clears the pointer.
        if (ctx.findTemplate) found = ctx.findTemplate(name);
        if (found == nullptr) return ctx.fail("no template named \"" + name + "\"");
    }
    out = found;
    return true;
}

bool FieldCodec<const AudioClip*>::read(const nlohmann::json& j, const AudioClip*& out,
                                        FieldContext& ctx) {
    std::string name;
    bool isNull = false;
    if (!readNamed(j, "clip", "audio clip", name, isNull, ctx)) return false;
    const AudioClip* found = nullptr;
    if (!isNull) {
        // As with templates, a missing lookup counts as not found, and out changes only on
        // success.
        if (ctx.findClip) found = ctx.findClip(name);
        if (found == nullptr) return ctx.fail("no audio clip named \"" + name + "\"");
    }
    out = found;
    return true;
}

bool FieldCodec<const Sprite*>::read(const nlohmann::json& j, const Sprite*& out,
                                     FieldContext& ctx) {
    std::string name;
    bool isNull = false;
    if (!readNamed(j, "sprite", "sprite", name, isNull, ctx)) return false;
    const Sprite* found = nullptr;
    if (!isNull) {
        // The same rule holds for sprites: only an explicit null gives a null pointer, never a
        // name that was not found.
        if (ctx.findSprite) found = ctx.findSprite(name);
        if (found == nullptr) return ctx.fail("no sprite named \"" + name + "\"");
    }
    out = found;
    return true;
}

}  // namespace engine::content
