#pragma once
// Marks the label of a parental gate that echoes the typed digits: when it starts, it hands its
// own text to the ParentalGate above it, which keeps it showing what has been typed.
#include "engine/component.h"

namespace NorrikPlugin::UI::Parentalgate {

class AnswerText : public engine::Component {
  public:
    void start() override;
};

}  // namespace NorrikPlugin::UI::Parentalgate
