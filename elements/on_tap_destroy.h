#pragma once
// A small element that bursts when tapped: it counts the tap, plays its sound, shows a copy of
// the scene's burst effect tinted in its colour, vanishes at once and leaves the scene when its
// sound has ended. A bomb only plays its "isTouch" animation. The burst templates come from the
// "disappearEffects" list of the scene's "GameController" object, taken in rotation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/content/field_codec.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {
class AudioSource;
namespace content {
template <class T>
class Fields;
class Template;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class OnTapDestroy : public engine::Component {
  public:
    using TemplateRef = const engine::content::Template*;

    // Burst colours; each name ends in its own value.
    enum class ColorList : std::int32_t {
        white_0,
        red_1,
        yellow_2,
        green_3,
        purple_4,
        orange_5,
        sky_blue_6,
        pink_7,
        light_pink_8,
        grey_9,
    };
    static constexpr std::array<std::string_view, 10> kColorNames{
        "white_0",  "red_1",      "yellow_2", "green_3",      "purple_4",
        "orange_5", "sky_blue_6", "pink_7",   "light_pink_8", "grey_9"};
    // A pipe's flake bursts in its own sprite colour, whatever its option.
    static constexpr std::string_view kSnowFlakeCopy = "snow_flower(Clone)";
    static constexpr float kFallenY = -10.f;

    // Editor-set.
    bool isBomb = false;
    ColorList option = ColorList::white_0;

    // The colour codes, in the order of ColorList.
    std::array<std::string, 10> colorsCode{"#FFFFFF", "#FF0000", "#FFFF00", "#19B400", "#7400FF",
                                           "#FF6347", "#0077FF", "#F300FF", "#F34F87", "#484848"};

    static void reflect(engine::content::Fields<OnTapDestroy>& f);
    // The element needs its sound, its picture and a collider to be tapped.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;

    // The colour a tap bursts in now.
    engine::Color burstColor() const;
    TemplateRef effect() const { return disappearEffect; }
    bool soundPlaying() const { return isSoundPlaying; }
    engine::GameObject* lastBurst() const { return lastBurst_.get(); }

  private:
    engine::ComponentRef<engine::AudioSource> coin;
    TemplateRef disappearEffect = nullptr;
    std::int32_t colorIndex = 0;
    engine::Color color;
    bool isSoundPlaying = false;
    engine::ObjectRef lastBurst_;
};

namespace engine::content {
// Authored as the colour's name ("sky_blue_6") or its value (6).
template <>
struct FieldCodec<OnTapDestroy::ColorList> : PlainCopy {
    static const char* typeName() { return "colour option"; }
    static bool read(const nlohmann::json& j, OnTapDestroy::ColorList& out, FieldContext& ctx);
};
}  // namespace engine::content
