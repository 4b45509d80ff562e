#pragma once
// The game-wide statics that the state trace reports, under their owner and member names.
#include <nlohmann/json.hpp>

void addGameStatics(nlohmann::ordered_json& state);
