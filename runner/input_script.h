#pragma once
// Scripted pointer input for headless runs: JSON lines {"t": 1.25, "type": "down", "x": 1500,
// "y": 540} with type down, move or up, in screen pixels from the lower-left corner.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input.h"

struct ScriptedPointer {
    double t = 0.0;
    engine::PointerInput input;
};

// Reads the file in time order; false with a message naming the line on a bad file.
bool readInputScript(const std::filesystem::path& file, std::vector<ScriptedPointer>& out,
                     std::string& error);
