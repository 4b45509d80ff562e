#pragma once
// A mountain beside the track: each time the train's engine ("body") enters its trigger area,
// the current set's templates fall from above its far slope, one above the other, each with a
// tap sound from the shared list, and go after 10 s (2 s more per item up the column). The sets
// are taken in turn by every mountain of the game (GameController::mObject).
#include <string>
#include <vector>

#include "elements/scenery_records.h"
#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace engine::content

class Mountain : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;
    static constexpr float kAhead = 4.f;
    static constexpr float kHeight = 10.36f;
    static constexpr float kStep = 2.f;
    static constexpr float kLife = 10.f;  // + 2 s per item up the column

    // Editor-set.
    engine::RecycledList<MountainElements> mObjects;

    static void reflect(engine::content::Fields<Mountain>& f);
    std::string validateContent() const override;
    // The trigger area the train enters.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;
    std::vector<TemplateRef> releasedTemplates() const override;

    void start() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;

    std::int32_t releases() const { return releases_; }
    const engine::ObjectRefList& released() const { return released_; }

  private:
    void showObjects();

    engine::RecycledList<TemplateRef> dashObjects;
    engine::ObjectRef train;
    scenery::Clips sounds;
    std::int32_t releases_ = 0;
    engine::ObjectRefList released_;
};
