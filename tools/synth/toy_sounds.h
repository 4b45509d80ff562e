#pragma once
// The physics toys' sounds, each its own: a weight's chime, a spring's sproing, a dropping
// present's slide whistle, a rubber duck's quack, a butterfly's flutter and a wooden block's clack.
#include <vector>

#include "tools/synth/dsp.h"

namespace synth {

struct Sound;

Buffer makeChime();
Buffer makeSproing();
Buffer makeWhee();
Buffer makeQuack();
Buffer makeFlutter();
Buffer makeClack();

// Appends the toys' sounds to the list of every sound, in a fixed order.
void appendToySounds(std::vector<Sound>& all);

}  // namespace synth
