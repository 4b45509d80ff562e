/*
 * Hands the Text on this component's own object to the gate found through its parents; without a
 * gate, nothing happens.
 */
#include "framework/ui/answer_text.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "framework/ui/parental_gate.h"

namespace NorrikPlugin::UI::Parentalgate {

void AnswerText::start() {
    if (auto* gate = gameObject().getComponentInParent<ParentalGate>()) {
        gate->SetAnswerText(gameObject().getComponent<engine::Text>());
    }
}

}  // namespace NorrikPlugin::UI::Parentalgate
