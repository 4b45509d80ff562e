#pragma once
// Marks a scenery piece whose tap animation is authored elsewhere; the component itself does
// nothing.
#include "engine/component.h"

class TapAnimation : public engine::Component {};
