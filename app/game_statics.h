#pragma once
// The game-wide statics of the game components, in one table: owner and member name, how to
// put each back to its value at program start, and whether the trace's state line reports it.
//
// Every run of the game starts from those values (several headless runs share one process, as
// do the tests), so a static that a component adds is listed in game_statics.cpp and nowhere
// else: the runner's start-of-run reset, the trace's state line and the test fixtures all walk
// this table. The value at program start is the member's own initialiser.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameStatic {
    std::string owner;   // "GameManager"
    std::string member;  // "isEnd"
    std::function<void()> reset;
    // Set for the statics the state line reports, under "<owner>.<member>" in table order.
    std::function<nlohmann::ordered_json()> traceValue;

    std::string key() const { return owner + "." + member; }
};

namespace GameStatics {

const std::vector<GameStatic>& all();

// Puts every game-wide static back to its value at program start.
void resetAll();

// Adds the traced statics to a state line, under their owner and member names.
void addTraced(nlohmann::ordered_json& state);

}  // namespace GameStatics
