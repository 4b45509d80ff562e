#pragma once
// Plays its object's "isNear" animation once, when the train comes within `limit` units behind
// it (5 more when the train is faster than 8). Only the horizontal gap counts, so an element the
// train has already passed fires too.
#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"

namespace engine {
class Animator;
namespace content {
template <class T>
class Fields;
struct ObjectContent;
}  // namespace content
}  // namespace engine

class PlayAnime_near : public engine::Component {
  public:
    static constexpr float kFastSpeed = 8.f;
    static constexpr float kFastExtra = 5.f;

    // Editor-set.
    float limit = 21.f;

    static void reflect(engine::content::Fields<PlayAnime_near>& f);
    std::string validateOnObject(const engine::content::ObjectContent& object) const;

    void start() override;
    void update() override;

    bool near() const { return isNear; }

  private:
    engine::ObjectRef train;
    bool isNear = false;
    engine::ComponentRef<engine::Animator> anime;
};
