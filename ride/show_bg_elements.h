#pragma once
// Dresses a list-based ride's segment copy when it starts: its fixed elements, one featured
// element from the element sequence on the "GameController" object, a row of background decor
// mirrored at random, and in space rides a planet. Everything placed is a child of the segment,
// so it moves and goes with it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "ride/scene_records.h"

namespace engine {
class GameObject;
struct Sprite;
namespace content {
class Template;
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class GameManager_Space;

class Show_Bg_Elements : public engine::Component {
  public:
    using TemplateRef = const engine::content::Template*;

    static constexpr float kFeaturedAhead = 6.f;  // beyond the segment's middle
    static constexpr float kDecorHeight = -2.56f;
    static constexpr int kPlanetPictureEvery = 3;  // "moon" and "earth" show one time in three

    // How often the pictures "moon" and "earth" came up for a planet in this run.
    static inline std::int32_t moonCount = 0;
    static inline std::int32_t earthCount = 0;

    // Editor-set.
    engine::RecycledList<ELements> eLements;
    engine::RecycledList<TemplateRef> bg_obj;  // decor, in pairs (0, 1), (2, 3), (4, 5) ...
    engine::RecycledList<float> xPosition;     // one x offset per decor template
    bool isShow = true;
    bool showSpaceBgElement = false;

    static void reflect(engine::content::Fields<Show_Bg_Elements>& f);
    // Decor in pairs with an x offset each and a picture on its root; fixed elements set.
    std::string validateContent() const override;
    // A segment that shows a featured element needs its length collider on its own object.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;

    // Places a copy of g at (segment x + x, y) as a child of this segment. A flipped "house1"
    // or "house2" is turned round instead of mirrored.
    engine::GameObject* createElement(TemplateRef g, float x, float y);

    engine::GameObject* planetObject() const { return planet.get(); }

  private:
    void showFixedElements();
    void showFeaturedElement();
    void showDecorRow();
    void showPlanet();
    static void setTemplateFlip(TemplateRef g, bool flip);

    engine::ObjectRef planet;
};
