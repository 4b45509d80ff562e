#pragma once
// Removes a passed segment (or large element) once the train has come near and then left it
// far enough behind, giving its place back to the builder's live-segment budget.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object_ref.h"

class BackGround : public engine::Component {
  public:
    static constexpr float kNearDistance = 5.f;

    void start() override;
    void update() override;

    bool near() const { return isNear; }
    std::int32_t removalWidths() const { return dis; }

    // Names whose removal distance is six collider widths instead of two.
    static bool keepsLonger(std::string_view name);
    // Segment kinds whose removal returns two units to the budget.
    static bool returnsTwo(std::string_view name);

  private:
    engine::ObjectRef train;
    bool isNear = false;
    std::int32_t dis = 2;
    bool warnedNoCollider = false;
};
