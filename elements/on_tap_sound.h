#pragma once
// Marks a scenery piece whose tap sound is authored elsewhere (its animation or an event
// trigger); the component itself does nothing.
#include "engine/component.h"

class OnTapSound : public engine::Component {};
