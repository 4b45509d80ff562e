#pragma once
// A tunnel hanging over the track that drops a column of items onto it as the train comes
// near; the items stay attached to it (its children). A press while the train is slow moves
// every tunnel of the game on to the next content group and look (UpperTurnnel::index: 0 the
// ground group, 1 the bridge group, 2 the underwater group) and drops a new column.
#include <cstdint>
#include <string>
#include <vector>

#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
struct Sprite;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class UpperTurnnel : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;

    // The content group and picture of every tunnel, kept across scenes.
    static inline std::int32_t index = 0;
    static constexpr int kGroups = 3;
    static constexpr int kTemplatesUsed = 5;
    static constexpr float kFallSpeed = 10.f;
    static constexpr float kFastSpeed = 7.f;  // above it the tunnel releases at 20 units
    static constexpr float kFastLimit = 20.f;
    static constexpr float kSlowSpeed = 2.f;  // above it (up to 7), at 14 units
    static constexpr float kSlowLimit = 14.f;
    static constexpr float kTapSpeed = 3.f;  // presses below this speed refill

    // Editor-set.
    engine::RecycledList<TemplateRef> groundDashObj;
    engine::RecycledList<TemplateRef> bawDashObj;
    engine::RecycledList<TemplateRef> buwDashObj;
    engine::RecycledList<const engine::Sprite*> img;  // one look per group
    std::int32_t count = 6;
    float limit = 20.5f;

    static void reflect(engine::content::Fields<UpperTurnnel>& f);
    std::string validateContent() const override;
    // Its picture, its release sound and a collider for presses.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;
    std::vector<TemplateRef> releasedTemplates() const override;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;

    bool near() const { return isNear; }
    std::int32_t releasedCount() const { return i; }
    float offsetCounter() const { return diff; }

  private:
    engine::RecycledList<TemplateRef>& group();
    void showPicture();
    void showObjects();

    engine::ObjectRef train;
    bool isNear = false;
    std::int32_t i = 0;
    float diff = -1.f;
};
