#pragma once
// A pipe along the track that releases a shower of items as the train comes near: a column of
// its current set's templates, or, when the set's picture is "snowflake-pipe", six snowflakes
// in six colours. A press while the train is slow refills it with the next set. The sets are
// taken in turn by every pipe of the game (GameController::pObject); the ride's "Pipe Tap"
// statistic reads pipeTapStatus, which the train's engine clears when a ride starts.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "ride/scene_records.h"

namespace engine::content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace engine::content

class Pipe : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;

    // Any press on a pipe in the current ride.
    static inline bool pipeTapStatus = false;

    static constexpr std::string_view kSnowflakeSprite = "snowflake-pipe";
    static constexpr int kSnowflakes = 6;
    // Bottom to top: sky blue, pink, green, red, light pink, purple.
    static constexpr std::array<std::string_view, kSnowflakes> kSnowflakeCodes{
        "0077FF", "F300FF", "19B400", "FF0000", "F34F87", "7400FF"};
    static constexpr float kSnowflakeLife = 15.f;  // + 2 s per flake up the column
    static constexpr float kItemLife = 8.f;        // + 2 s per item up the column
    static constexpr float kFallSpeed = 10.f;
    static constexpr int kTemplatesUsed = 5;  // a longer set repeats its first five
    static constexpr int kTorqueMin = 30;
    static constexpr int kTorqueEnd = 50;  // excluded

    // Editor-set.
    engine::RecycledList<ListElements> ls;
    float limit = 20.5f;

    static void reflect(engine::content::Fields<Pipe>& f);
    std::string validateContent() const override;
    // Its picture, its release sound and a collider for presses.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;
    std::vector<TemplateRef> releasedTemplates() const override;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;

    bool near() const { return isNear; }
    const engine::ObjectRefList& released() const { return released_; }

  private:
    void showObjects();
    void showPicture();
    void releaseSnowflakes();
    void releaseColumn();
    float nextOffset();

    scenery::Clips sounds;
    bool isNear = false;
    engine::ObjectRef train;
    engine::RecycledList<TemplateRef> dashObj;
    float diff = -1.f;
    engine::Color color;
    engine::ObjectRefList released_;  // the last release's items
};
