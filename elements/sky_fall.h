#pragma once
// A patch of sky that lets a shower of items fall fast each time the train's engine ("body")
// enters its trigger area: its one list, shuffled at each release, in a staggered row.
#include <string>
#include <vector>

#include "elements/scenery_release.h"
#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine::content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace engine::content

class Sky_Fall : public engine::Component, public scenery::Releases {
  public:
    using TemplateRef = const engine::content::Template*;
    static constexpr int kTemplatesUsed = 5;
    static constexpr int kRows = 4;
    static constexpr float kFallSpeed = 25.f;

    // Editor-set.
    engine::RecycledList<TemplateRef> dashObjects;

    static void reflect(engine::content::Fields<Sky_Fall>& f);
    std::string validateContent() const override;
    // The trigger area the train enters.
    std::string validateOnObject(const engine::content::ObjectContent& object) const;
    std::vector<TemplateRef> releasedTemplates() const override {
        return {dashObjects.begin(), dashObjects.end()};
    }

    void onTriggerEnter2D(engine::Collider2D& other) override;

    std::int32_t releases() const { return releases_; }
    const engine::ObjectRefList& released() const { return released_; }

  private:
    void showObjects();

    std::int32_t releases_ = 0;
    engine::ObjectRefList released_;
};
