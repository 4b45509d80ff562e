#pragma once
// The home screen's touch target: a click anywhere on its element opens the selection screen
// and reports "Game Started". Its object needs a UI rectangle or a 2D collider to be hit.
// Frames already come at 60 a second (fixed headless, the display's pace in a window), so the
// home screen has no frame rate to set.
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class HomeScreen : public engine::Component {
  public:
    static void reflect(engine::content::Fields<HomeScreen>& f);

    void onPointerClick(const engine::PointerEvent& event) override;
};
