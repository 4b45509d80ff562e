#pragma once
// Hill decor: when it starts, one of its objects, drawn at random, stands on the hill ahead of
// its carrier (30 beyond the carrier, plus the object template's own x) at its authored height.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "ride/scene_records.h"

namespace engine::content {
template <class T>
class Fields;
}

class Hill_set_Objects : public engine::Component {
  public:
    static constexpr float kAhead = 30.f;

    // Editor-set.
    engine::RecycledList<Objects> objs;

    static void reflect(engine::content::Fields<Hill_set_Objects>& f);
    // At least one object, each with its template set.
    std::string validateContent() const override;

    void start() override;

    engine::GameObject* placed() const { return placed_.get(); }

  private:
    engine::ObjectRef placed_;
};
