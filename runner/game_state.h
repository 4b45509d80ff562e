#pragma once
// The game-wide statics that the state trace reports, under their owner and member names.
#include <nlohmann/json.hpp>

void addGameStatics(nlohmann::ordered_json& state);

// Puts every game-wide static back to its value at program start: each headless run is a
// program run of its own, also when several run in one process (as in the tests).
void resetGameStatics();
