#pragma once
// Marks the label of a parental gate that shows its question: when it starts, it hands its
// own text to the ParentalGate above it, which writes the question into it.
#include "engine/component.h"

namespace NorrikPlugin::UI::Parentalgate {

class QuestionText : public engine::Component {
  public:
    void start() override;
};

}  // namespace NorrikPlugin::UI::Parentalgate
