#pragma once
// A rack (a branch, a vine, a cloud's edge) that fills with objects as it starts: every template
// of the current set once, side by side, 2.5 apart, at the rack's height, each with a tap sound
// from the shared list on its first child. The sets are taken in turn by every rack of the game
// (GameController::hObject, advanced before use: the first rack of a fresh game takes set 1).
#include <string>
#include <vector>

#include "elements/scenery_records.h"
#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
}  // namespace engine::content

class Hangging_Objects : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;
    static constexpr float kSpacing = 2.5f;

    // Editor-set.
    engine::RecycledList<Hangging_data> datas;

    static void reflect(engine::content::Fields<Hangging_Objects>& f);
    // Non-empty sets whose templates carry their sound on their first child.
    std::string validateContent() const override;
    std::vector<TemplateRef> releasedTemplates() const override;

    void start() override;

    const engine::ObjectRefList& released() const { return released_; }

  private:
    void showObjects();

    scenery::Clips sounds;
    engine::ObjectRefList released_;
};
