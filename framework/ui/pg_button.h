#pragma once
// A digit button of a parental gate: its object's name is what it types ("7" types 7). The
// button's click calls Pressed.
#include "engine/component.h"

namespace engine::content {
template <class T>
class Fields;
}

namespace NorrikPlugin::UI::Parentalgate {

class ParentalGate;

class PGButton : public engine::Component {
  public:
    ParentalGate* parentalGate = nullptr;  // the gate above this button, found at start

    static void reflect(engine::content::Fields<PGButton>& f);

    void start() override;
    void Pressed();
};

}  // namespace NorrikPlugin::UI::Parentalgate
