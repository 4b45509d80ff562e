#pragma once
// A bunch of objects lying ready by the track as it starts: every template of the current set
// once, 1 apart, at height -3, unconstrained; each gets a tap sound from the shared list, except
// bombs (a name with "bomb"), which stay silent but use up their place in the list. The sets are
// taken in turn by every bunch of the game (Bunch_Of_Objects::obj_index). The set keeps its
// templates: the copies go to `elements`, so a later bunch of the same set copies the templates
// again even when an earlier copy is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/object_ref.h"
#include "ride/scene_records.h"

namespace engine::content {
template <class T>
class Fields;
}  // namespace engine::content

class Bunch_Of_Objects : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;

    // The set of every bunch of the game, kept across scenes.
    static inline std::int32_t obj_index = -1;
    static constexpr float kHeight = -3.f;
    static constexpr float kSpacing = 1.f;

    // Editor-set.
    engine::RecycledList<BaseElements> eles;

    static void reflect(engine::content::Fields<Bunch_Of_Objects>& f);
    std::string validateContent() const override;
    std::vector<TemplateRef> releasedTemplates() const override;

    void start() override;

    // The copies made at the release.
    const engine::ObjectRefList& elements() const { return elements_; }

  private:
    void showObjects();

    engine::ObjectRef train;
    scenery::Clips sounds;
    engine::ObjectRefList elements_;
};
