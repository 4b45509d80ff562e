#pragma once
// The game's generated sounds: short effects and seamless music loops.
#include <string>
#include <vector>

#include "tools/synth/dsp.h"

namespace synth {

struct Sound {
    std::string name;  // also the file stem: <name>.wav
    bool loops = false;
    Buffer buffer;
};

// Every sound, in a fixed order.
std::vector<Sound> makeAllSounds();

Buffer makePop();
Buffer makeSparkle();
Buffer makeToot();
Buffer makeChug();
Buffer makeBell();
// Animals and water answering a tap.
Buffer makeTweet();
Buffer makeBoing();
Buffer makeBlub();
// The scenery releasing its items, and the items' tap sounds (scenery_sounds.cpp).
Buffer makeWhoosh();
Buffer makeClonk();
Buffer makeRumble();
Buffer makePatter();
Buffer makePlink();
Buffer makeSqueak();
Buffer makeRideMusic();
Buffer makeHomeMusic();
Buffer makeDropMusic();
// The space ride: its music loop and a robot's bleep for taps.
Buffer makeSpaceMusic();
Buffer makeBleep();
Buffer makeLullaby();

}  // namespace synth
