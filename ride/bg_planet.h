#pragma once
// A planet's endless motion: successive planets of a run take the kinds 1 (bob up and down),
// 2 (rock about the view axis) and 3 (pulse in size) in turn, each swinging between its bounds.
#include <cstdint>

#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class Bg_Planet : public engine::Component {
  public:
    enum Kind : std::int32_t { Bob = 1, Rock = 2, Pulse = 3 };

    // Hand out the kinds across the run.
    static inline std::int32_t pre = 0;
    static inline std::int32_t ch = 0;

    static void reflect(engine::content::Fields<Bg_Planet>& f);

    void start() override;
    void update() override;

    // One frame of the motion of kind `kind`.
    void planetAction(std::int32_t kind);

    std::int32_t kind() const { return c; }
    float phase() const { return num; }

  private:
    bool firstHalfHolds(std::int32_t kind) const;
    bool secondHalfHolds(std::int32_t kind) const;
    void firstHalfStep(std::int32_t kind, float dt);
    void secondHalfStep(std::int32_t kind, float dt);

    std::int32_t c = Bob;
    float num = 0.f;
    bool bg = false;  // in the first half of the swing
    bool sm = false;  // in the second half
};
