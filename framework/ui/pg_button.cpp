#include "framework/ui/pg_button.h"

#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "framework/ui/parental_gate.h"

namespace NorrikPlugin::UI::Parentalgate {

void PGButton::reflect(engine::content::Fields<PGButton>& f) {
    f.operation("Pressed", &PGButton::Pressed);
}

void PGButton::start() {
    parentalGate = gameObject().getComponentInParent<ParentalGate>();
}

void PGButton::Pressed() {
    // A press in the panel's first frame can come before start().
    if (parentalGate == nullptr) start();
    if (parentalGate != nullptr) parentalGate->ButtonPressed(gameObject().name());
}

}  // namespace NorrikPlugin::UI::Parentalgate
