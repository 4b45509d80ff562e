#pragma once
// The small, plain grown-up icon on the home and selection screens and beside the sleeping
// train. A click asks the parental gate (a random 1..4 x 1..8); only a passed gate runs the
// authored onPassed calls and then, with opensCorner, opens the parents' corner. One gate at a
// time: clicks while one is open are ignored. Its object needs a UI rectangle to be hit.
#include <vector>

#include "engine/call.h"
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

class GrownUpButton : public engine::Component {
  public:
    // Editor-set.
    std::vector<engine::Call> onPassed;
    bool opensCorner = true;

    static void reflect(engine::content::Fields<GrownUpButton>& f);

    void onPointerClick(const engine::PointerEvent& event) override;
    // What a click does (the operation of the same name, for content and tests).
    void AskGrownUp();

    bool gateOpen() const { return gateOpen_; }

  private:
    void passed();
    bool gateOpen_ = false;
};
