#pragma once
// Turns SDL mouse and touch events into the engine's pointer input: the mouse is the primary
// finger (pointer 0) while its left button is down; touch fingers get the lowest free pointer
// number when they go down, so the first finger is the primary pointer. Positions are output
// pixels with the origin at the lower-left corner.
#include <SDL.h>

#include <map>
#include <optional>

#include "engine/input.h"

namespace frontend {

class PointerMapper {
  public:
    // Window size in SDL's window coordinates and the drawing surface's size in pixels (they
    // differ on high-density screens).
    void setSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);

    std::optional<engine::PointerInput> map(const SDL_Event& event);

  private:
    engine::Vec2 fromWindow(float x, float y) const;
    engine::Vec2 fromTouch(float nx, float ny) const;
    int freePointer() const;

    engine::Vec2 window_{1.f};
    engine::Vec2 output_{1.f};
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace frontend
